# Shared by the mingw-w64 toolchains: set TAVRIX_MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR, then include this file.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: GCC 12's win32 model has no std::mutex or std::thread.
set(CMAKE_C_COMPILER ${TAVRIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRIX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVRIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in: the programs and the component need no DLL of the
# compiler's beside them, only the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine: ctest, and any custom command that runs
# one, go through this launcher.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run)

# Header-only packages of the build machine that the cross builds may use.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/../cross-packages/nlohmann_json CACHE PATH
  "nlohmann_json for the cross build: the build machine's headers")
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/../cross-packages/CLI11 CACHE PATH
  "CLI11 for the cross build: the build machine's headers")
