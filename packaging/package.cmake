# The Debian package of `make deb`, built by CPack: the executable in
# /usr/bin, the man page, the resource files of a program directory in
# /usr/share/vope (UTF-8 with CR LF, as make install writes them), and the
# README, the copyright file, the changelog and the sample logs in
# /usr/share/doc/vope; dpkg-shlibdeps finds the library dependencies.

file(STRINGS ${CMAKE_SOURCE_DIR}/src/base/version.h VOPE_VERSION_LINE REGEX "kVersionText = ")
string(REGEX REPLACE ".*\"v([0-9.]+)\".*" "\\1" VOPE_VERSION "${VOPE_VERSION_LINE}")

set(VOPE_STAGED ${CMAKE_BINARY_DIR}/package)
set(VOPE_STAGED_FILES)
macro(vope_stage output)
  list(APPEND VOPE_STAGED_FILES ${output})
endmacro()

add_custom_command(
  OUTPUT ${VOPE_STAGED}/vope.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VOPE_STAGED}
  COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/vope.1' > '${VOPE_STAGED}/vope.1.gz'"
  DEPENDS ${CMAKE_SOURCE_DIR}/vope.1
  VERBATIM)
vope_stage(${VOPE_STAGED}/vope.1.gz)
add_custom_command(
  OUTPUT ${VOPE_STAGED}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VOPE_STAGED}
  COMMAND sh -c
          "gzip -9n -c '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${VOPE_STAGED}/changelog.gz'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
vope_stage(${VOPE_STAGED}/changelog.gz)

file(GLOB VOPE_RESOURCE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/files/*)
set(VOPE_RESOURCES)
foreach(source ${VOPE_RESOURCE_SOURCES})
  get_filename_component(name ${source} NAME)
  set(staged ${VOPE_STAGED}/files/${name})
  add_custom_command(
    OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${staged} -P
            ${CMAKE_SOURCE_DIR}/packaging/crlf.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/packaging/crlf.cmake
    VERBATIM)
  vope_stage(${staged})
  list(APPEND VOPE_RESOURCES ${staged})
endforeach()

set(VOPE_EXAMPLES ${VOPE_STAGED}/examples/sample.log ${VOPE_STAGED}/examples/atl0713.log)
add_custom_command(
  OUTPUT ${VOPE_EXAMPLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VOPE_STAGED}/examples
  COMMAND make_demo_log ${VOPE_STAGED}/examples
  DEPENDS make_demo_log
  VERBATIM)
vope_stage(${VOPE_EXAMPLES})

add_custom_target(package_files ALL DEPENDS ${VOPE_STAGED_FILES})

install(TARGETS vope RUNTIME DESTINATION bin)
install(FILES ${VOPE_STAGED}/vope.1.gz DESTINATION share/man/man1)
install(FILES ${VOPE_RESOURCES} DESTINATION share/vope)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${VOPE_STAGED}/changelog.gz DESTINATION share/doc/vope)
install(FILES ${VOPE_EXAMPLES} DESTINATION share/doc/vope/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vope)
set(CPACK_PACKAGE_VERSION ${VOPE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "VOPE maintainers <maintainers@users.noreply.c-seed-f9ea02c4.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline reader and writer for QZ-BBS logs")
set(CPACK_PACKAGE_DESCRIPTION
    "VOPE reads the log of a call to a bulletin-board system run by QZ-BBS:\n\
it finds the board messages, mails, telegrams and notices in it and shows\n\
them in an 80-column full-screen interface in Japanese, with the user's\n\
keywords highlighted. Replies, new posts and mails written in the user's\n\
own editor go into the up file that the terminal program uploads on the\n\
next call.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)
