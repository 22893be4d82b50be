# The man page, as this build installs it, against the program's --help, and
# the Debian packages made, unpacked and used. The packages are a release
# build of their own, made once in the plain build's tests (a sanitizer's
# build would package its run time).
add_test(NAME man_page_matches_help
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/man_page_test.py $<TARGET_FILE:tavrix>
    ${PROJECT_BINARY_DIR}/debian/tavrix.1)
set_tests_properties(man_page_matches_help PROPERTIES TIMEOUT 60)

# The project's licence, stated alike wherever a package states it.
add_test(NAME licence_stated
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/licence_test.py ${PROJECT_SOURCE_DIR})
set_tests_properties(licence_stated PROPERTIES TIMEOUT 60)

find_program(TAVRIX_DPKG_DEB dpkg-deb)
if(TAVRIX_DPKG_DEB AND NOT TAVRIX_SANITIZE AND NOT TAVRIX_THREAD_SANITIZE AND NOT TAVRIX_FUZZ)
  add_test(NAME debian_packages
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/debian_packages_test.sh ${PROJECT_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/debian-packages)
  set_tests_properties(debian_packages PROPERTIES TIMEOUT 900)
endif()
