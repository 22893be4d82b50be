# The test sources of the two suites, for the Linux build (tests/) and the
# Windows cross builds (tests/windows/behaviour/) alike. The behaviour suite
# tests the core on the fake platform and reaches the real platform only for
# files, through support/platform_files.h and its platform_files_<platform>.cpp;
# it builds on any platform. The Linux suite tests the Linux pieces, the
# command-line host, the peer tools and the failures that only POSIX means can
# make.
set(TAVRIX_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TAVRIX_PLATFORM_TEST_DIRS linux cli)
set(TAVRIX_PLATFORM_TEST_FILES
  hardening/bounded_memory_test.cpp     # address-space limits
  hardening/failed_writes_posix_test.cpp  # another user, a file size limit
  automation/idl_widl_test.cpp          # runs widl
  build/warnings_test.cpp               # runs CMake and the compiler
  build/installed_package_test.cpp      # installs, and builds a consumer
  build/subdirectory_consumer_test.cpp  # configures a project that adds the source tree
  read/peer_frames_test.cpp)            # files written by Debian's peer tools

# The files of the peer tools held against mutagen: a program of its own,
# which the Windows builds also run, against their own host.
file(GLOB TAVRIX_PEER_TEST_SOURCES CONFIGURE_DEPENDS RELATIVE ${TAVRIX_TESTS_DIR} ${TAVRIX_TESTS_DIR}/crosscheck/*.cpp)

# Many controls on many threads: a program of its own, so that the build
# under ThreadSanitizer compiles these and the library alone.
set(TAVRIX_THREAD_TEST_SOURCES linux/threads_test.cpp)

# The helpers both suites share, without the platform's own files.
set(TAVRIX_TEST_SUPPORT_SOURCES
  support/fake_pictures.cpp support/fake_platform.cpp support/picture_files.cpp support/test_files.cpp)

file(GLOB_RECURSE TAVRIX_ALL_TEST_SOURCES CONFIGURE_DEPENDS RELATIVE ${TAVRIX_TESTS_DIR} ${TAVRIX_TESTS_DIR}/*.cpp)
set(TAVRIX_BEHAVIOUR_TEST_SOURCES)
set(TAVRIX_LINUX_TEST_SOURCES)
foreach(source ${TAVRIX_ALL_TEST_SOURCES})
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(folder STREQUAL "support" OR folder STREQUAL "windows" OR folder STREQUAL "packaging")
    # the helpers; tests/windows belongs to the Windows cross builds, and
    # tests/packaging holds a program that is built against the packages
    continue()
  elseif(source IN_LIST TAVRIX_THREAD_TEST_SOURCES)
    continue()  # a program of its own, which ThreadSanitizer's build makes alone
  elseif(source IN_LIST TAVRIX_PEER_TEST_SOURCES)
    continue()  # a program of its own
  elseif(folder IN_LIST TAVRIX_PLATFORM_TEST_DIRS OR source IN_LIST TAVRIX_PLATFORM_TEST_FILES)
    list(APPEND TAVRIX_LINUX_TEST_SOURCES ${source})
  else()
    list(APPEND TAVRIX_BEHAVIOUR_TEST_SOURCES ${source})
  endif()
endforeach()
