# CLI11 for the cross builds: Debian's header-only package, with its headers
# alone on the include path (the package's own target names /usr/include,
# whose C library headers would stand before the cross compiler's).
set(_tavrix_cli11_headers /usr/include/CLI)
if(NOT EXISTS ${_tavrix_cli11_headers}/CLI.hpp)
  set(CLI11_FOUND FALSE)
  set(CLI11_NOT_FOUND_MESSAGE "${_tavrix_cli11_headers}/CLI.hpp is missing (libcli11-dev)")
  return()
endif()
if(NOT TARGET CLI11::CLI11)
  set(_tavrix_cli11_stage ${CMAKE_BINARY_DIR}/cross-headers)
  file(MAKE_DIRECTORY ${_tavrix_cli11_stage})
  file(CREATE_LINK ${_tavrix_cli11_headers} ${_tavrix_cli11_stage}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_tavrix_cli11_stage})
endif()
