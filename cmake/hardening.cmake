# Hardening of release builds, as distributions build their packages: fortified library calls,
# stack protection and stack-clash protection, control-flow protection, position-independent
# executables, and a read-only, resolved-at-start relocation table. Off under the sanitizers,
# which do the checking of their own.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(KESTRUM_HARDENING AND NOT KESTRUM_SANITIZE)
  include(CheckPIESupported)
  check_pie_supported()
  set(release $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  # A distribution's own -D_FORTIFY_SOURCE stands; without one, level 2.
  if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<${release}:_FORTIFY_SOURCE=2>)
  endif()
  add_compile_options($<${release}:-fstack-protector-strong>)
  # Where the compiler has them for this target (not every target's GCC does). Not on Windows:
  # its programs probe every page of a large stack frame anyway (___chkstk_ms), which is what
  # stack-clash protection adds elsewhere, and MinGW-w64's GCC 12 fails on that option (an
  # internal error in its unwind tables); the end-branch marks serve no Windows loader.
  if(NOT WIN32)
    include(CheckCXXCompilerFlag)
    foreach(flag -fstack-clash-protection -fcf-protection)
      string(MAKE_C_IDENTIFIER "KESTRUM_HAS${flag}" result)
      check_cxx_compiler_flag(${flag} ${result})
      if(${result})
        add_compile_options($<${release}:${flag}>)
      endif()
    endforeach()
  endif()
  if(WIN32)
    # A Windows program's counterparts: a relocatable image at a random, high address, and
    # data that cannot be run. MinGW's C library has no checking functions of its own: the
    # compiler driver links GCC's (libssp) when it sees the stack-protector option.
    add_link_options($<${release}:LINKER:--dynamicbase,--nxcompat,--high-entropy-va>
                     $<${release}:-fstack-protector-strong>)
  else()
    add_link_options($<${release}:LINKER:-z,relro,-z,now>)
  endif()
endif()
