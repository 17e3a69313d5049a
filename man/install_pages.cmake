# Run by `cmake --install`: fills in each page for this install's prefix,
# gzips it (-n: no name or time inside, so the bytes are reproducible) and
# installs it under man/manN.
find_program(MIRKA_GZIP gzip)
# A break point (\:) after each '/', so that a long prefix still fits the
# width of the page.
string(REPLACE "/" "/\\:" CMAKE_INSTALL_FULL_DATADIR "${CMAKE_INSTALL_PREFIX}/${MIRKA_DATA_DIR}")
file(MAKE_DIRECTORY "${MIRKA_MAN_WORK}")
foreach(page ${MIRKA_MAN_PAGES})
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section "${page}")
  configure_file("${MIRKA_MAN_SOURCE}/${page}.in" "${MIRKA_MAN_WORK}/${page}" @ONLY)
  set(file "${MIRKA_MAN_WORK}/${page}")
  if(MIRKA_GZIP)
    execute_process(COMMAND "${MIRKA_GZIP}" -9nf "${MIRKA_MAN_WORK}/${page}" RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      set(file "${MIRKA_MAN_WORK}/${page}.gz")
    endif()
  endif()
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${MIRKA_MAN_DIR}/man${section}" TYPE FILE FILES "${file}")
endforeach()
