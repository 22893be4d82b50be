# The two Debian packages, made by CPack from this build (scripts/make-debs):
# tavrix, the command with its picture module, its man page and its demo
# file; libtavrix-dev, the headers, the libraries, the CMake package and the
# pkg-config file. Each carries its copyright file and its changelog in
# usr/share/doc, compressed as Debian wants them.
set(TAVRIX_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TAVRIX_DEBIAN_MAINTAINER "Koratel Tavrix developers <tavrix@koratel.example>")

# The pkg-config file names the installed folders as they are, so that the
# compiler's flags are the plain -I/usr/include that pkg-config leaves out
# as the system's own; a tree unpacked elsewhere is found through
# pkg-config's system root (PKG_CONFIG_SYSROOT_DIR), which it puts before
# every folder.
configure_file(${TAVRIX_DEBIAN_DIR}/tavrix.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tavrix.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

# The man page names the installed files where this build installs them.
# It and the changelog are compressed with the most compression and without
# the time of compression, so that the same sources make the same package.
set(TAVRIX_MAN_DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
configure_file(${TAVRIX_DEBIAN_DIR}/tavrix.1 ${CMAKE_CURRENT_BINARY_DIR}/debian/tavrix.1 @ONLY)
configure_file(${TAVRIX_DEBIAN_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog @ONLY)
set(TAVRIX_DEBIAN_COMPRESSED)
foreach(pair "${CMAKE_CURRENT_BINARY_DIR}/debian/tavrix.1|tavrix.1.gz"
    "${CMAKE_CURRENT_BINARY_DIR}/debian/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/${compressed}
    COMMAND gzip -9nc ${source} > ${CMAKE_CURRENT_BINARY_DIR}/debian/${compressed}
    DEPENDS ${source} VERBATIM)
  list(APPEND TAVRIX_DEBIAN_COMPRESSED ${CMAKE_CURRENT_BINARY_DIR}/debian/${compressed})
endforeach()
add_custom_target(debian_files ALL DEPENDS ${TAVRIX_DEBIAN_COMPRESSED})

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/tavrix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT runtime)
foreach(component_package "runtime|tavrix" "development|libtavrix-dev")
  string(REPLACE "|" ";" component_package "${component_package}")
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  # The reference of every member, which the man page names.
  install(FILES ${TAVRIX_DEBIAN_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
    ${PROJECT_SOURCE_DIR}/docs/reference.md
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
# A program for a developer to start from, built with CMake or pkg-config.
install(DIRECTORY ${TAVRIX_DEBIAN_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libtavrix-dev/examples
  COMPONENT development)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrix)
set(CPACK_PACKAGE_VENDOR Koratel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TAVRIX_DEBIAN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVRIX_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME tavrix)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION sound)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "reads and writes the tags of MP3 files
The tavrix command reads the ID3v1 and ID3v1.1 tag, the frames and attached
pictures of an ID3v2.3 tag and the first MPEG audio header of MP3 files, and
lists them aligned or as JSON Lines; it saves the ID3v1.1 tag, decodes the
genre references of content-type text, prints the control's type library and
drives one control as a scripting host does.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtavrix-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# What the installed headers include beside the C++ library's own.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "tavrix (= ${PROJECT_VERSION}), zlib1g-dev")
if(TAVRIX_HOST_HEADERS_USE_JSON)
  string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ", nlohmann-json3-dev")
endif()
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "C++ library for the tags of MP3 files (development files)
The Tavrix control as a C++20 library: one control per file reads the tags of
an MP3 file into its properties, frame lists and pictures, and saves its
ID3v1.1 tag. This package holds the headers, the static libraries, the CMake
package (find_package(Tavrix)), the pkg-config file tavrix.pc, an example
program and the reference of every member. Pictures are decoded by the
module of the package tavrix.")

include(CPack)
