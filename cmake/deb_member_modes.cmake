# Run by cpack on the packages it made: the members of a Debian package (an ar archive) get the
# mode 644 in their headers. CPack writes the mode its own files got from the umask of cpack, so
# that without this the same package made under two umasks differs in those bytes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" package_size)
  set(header 8)  # after "!<arch>\n"; each member: a 60-byte header, its bytes, even-padded
  while(header LESS package_size)
    math(EXPR size_field "${header} + 48")
    file(READ "${package}" member_size OFFSET ${size_field} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${header}")
    endif()
    math(EXPR mode_field "${header} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=\"$1\" conv=notrunc status=none"
              "${package}" ${mode_field}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${package}: could not set the mode of the member at byte ${header}")
    endif()
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
