# The version of the package that nlohmann_jsonConfig.cmake stands for.
include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake OPTIONAL RESULT_VARIABLE _tavrix_json_version)
if(NOT _tavrix_json_version)
  set(PACKAGE_VERSION_UNSUITABLE TRUE)
endif()
