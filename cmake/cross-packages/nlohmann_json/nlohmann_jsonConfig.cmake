# nlohmann_json for the cross builds: Debian's header-only package, with its
# headers alone on the include path. The package's own targets name
# /usr/include, whose C library headers would stand before the cross
# compiler's.
set(_tavrix_json_headers /usr/include/nlohmann)
if(NOT EXISTS ${_tavrix_json_headers}/json.hpp)
  set(nlohmann_json_FOUND FALSE)
  set(nlohmann_json_NOT_FOUND_MESSAGE "${_tavrix_json_headers}/json.hpp is missing (nlohmann-json3-dev)")
  return()
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_tavrix_json_stage ${CMAKE_BINARY_DIR}/cross-headers)
  file(MAKE_DIRECTORY ${_tavrix_json_stage})
  file(CREATE_LINK ${_tavrix_json_headers} ${_tavrix_json_stage}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_tavrix_json_stage}
    INTERFACE_COMPILE_FEATURES cxx_std_11)
endif()
