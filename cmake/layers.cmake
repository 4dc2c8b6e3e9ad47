# The layers as the build enforces them. Each library shows its users its own headers and no
# others' (kestrum_headers), so that only what a target links can be included; and the build
# writes down which target may include what (kestrum_write_layer_map), for tools/check-layers,
# which also holds SDL, libpng and X11 to the targets that link them.

# kestrum_headers(<target> [FOLDER <name>] [DIRECTORY <dir>])
# Makes the headers in <dir> (the current source folder) includable as "<name>/file.h" (name:
# the folder's own) by <target> and what links it: build/include/<target>/<name> is a link to
# the folder, and that directory is <target>'s include path, PUBLIC for a library, PRIVATE for
# a program.
function(kestrum_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER;DIRECTORY" "")
  if(NOT arg_DIRECTORY)
    set(arg_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT arg_FOLDER)
    get_filename_component(arg_FOLDER ${arg_DIRECTORY} NAME)
  endif()
  set(include_directory ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${include_directory})
  file(CREATE_LINK ${arg_DIRECTORY} ${include_directory}/${arg_FOLDER} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${include_directory})
  set_property(TARGET ${target} APPEND PROPERTY KESTRUM_HEADER_FOLDERS "${arg_FOLDER}=${arg_DIRECTORY}")
endfunction()

# kestrum_project_header_folders(<library> <result>)
# The header folders (build/include/<library>) of the library and of the project's libraries it
# shows its users, all the way down: not those of the system's libraries (SDL's, X11's), which
# a target that uses the headers links itself where it needs them.
function(kestrum_project_header_folders library result)
  set(folders)
  get_target_property(shown ${library} KESTRUM_HEADER_FOLDERS)
  if(shown)
    list(APPEND folders ${CMAKE_BINARY_DIR}/include/${library})
  endif()
  get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
  if(links)
    foreach(link ${links})
      if(TARGET ${link} AND NOT link MATCHES "::|\\$<")
        kestrum_project_header_folders(${link} more)
        list(APPEND folders ${more})
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES folders)
  set(${result} ${folders} PARENT_SCOPE)
endfunction()

# kestrum_uses_headers(<target> <library>...)
# Compiles <target> against the libraries' headers, and the project's headers those include,
# without linking the libraries (the executable and the window module, which share the window's
# code). The system's libraries behind them are not seen: the executable sees the window's
# interface, never SDL's headers, and the window module links SDL itself.
function(kestrum_uses_headers target)
  foreach(library ${ARGN})
    kestrum_project_header_folders(${library} folders)
    target_include_directories(${target} PRIVATE ${folders})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY KESTRUM_USES_HEADERS ${ARGN})
endfunction()

function(kestrum_collect_targets directory result)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    kestrum_collect_targets(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

function(kestrum_json_array result)
  set(array "[]")
  set(index 0)
  foreach(item ${ARGN})
    string(REPLACE "\\" "\\\\" item "${item}")
    string(REPLACE "\"" "\\\"" item "${item}")
    string(JSON array SET "${array}" ${index} "\"${item}\"")
    math(EXPR index "${index} + 1")
  endforeach()
  set(${result} "${array}" PARENT_SCOPE)
endfunction()

# kestrum_write_layer_map(<file>)
# The project's folder ("source") and every target of the build ("targets") as JSON: its folder, its sources, the libraries it links (as
# written, generator expressions and all), the headers it shows and the ones it uses unlinked.
# Called once every target exists, at the end of the root CMakeLists.txt.
function(kestrum_write_layer_map file)
  kestrum_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(map "{}")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "GLOBAL_TARGET")
      continue()
    endif()
    set(entry "{}")
    get_target_property(directory ${target} SOURCE_DIR)
    string(JSON entry SET "${entry}" directory "\"${directory}\"")
    foreach(property SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES KESTRUM_HEADER_FOLDERS
                     KESTRUM_USES_HEADERS)
      get_target_property(values ${target} ${property})
      if(NOT values)
        set(values)
      endif()
      kestrum_json_array(array ${values})
      string(JSON entry SET "${entry}" ${property} "${array}")
    endforeach()
    string(JSON map SET "${map}" ${target} "${entry}")
  endforeach()
  set(layers "{}")
  string(JSON layers SET "${layers}" source "\"${PROJECT_SOURCE_DIR}\"")
  string(JSON layers SET "${layers}" targets "${map}")
  file(WRITE ${file}.new "${layers}\n")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()
