# Run by cpack on the staged files, before it packs them: every directory 755, whatever the
# umask of the build and of cpack. CMake's install sets the modes of the files it copies, but
# the directories it makes on the way take the umask.
file(GLOB_RECURSE directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(APPEND directories "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(directory IN LISTS directories)
  if(IS_DIRECTORY "${directory}" AND NOT IS_SYMLINK "${directory}")
    file(CHMOD "${directory}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
