# How the Windows suites make their programs and tests; included by
# tests/windows/CMakeLists.txt before its folders.
set(TAVRIX_WINDOWS_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})

# The test of a GoogleTest program of the same name, run under Wine through
# the toolchain's launcher, with the given test properties.
#   tavrix_windows_gtest(program [property value]...)
function(tavrix_windows_gtest program)
  add_test(NAME ${program} COMMAND ${program} --gtest_color=no)
  # Property by property, so that a value that is a list (ENVIRONMENT) stays whole.
  if(ARGC GREATER 2)
    math(EXPR last "${ARGC} - 1")
    foreach(name_at RANGE 1 ${last} 2)
      math(EXPR value_at "${name_at} + 1")
      set_tests_properties(${program} PROPERTIES ${ARGV${name_at}} "${ARGV${value_at}}")
    endforeach()
  endif()
endfunction()

# A test that fails unless each of the targets' programs imports nothing but
# the system's DLLs (system_dlls_only.cmake).
#   tavrix_system_dlls_only(test_name target...)
function(tavrix_system_dlls_only name)
  set(programs)
  foreach(target IN LISTS ARGN)
    list(APPEND programs $<TARGET_FILE:${target}>)
  endforeach()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} "-DPROGRAMS=${programs}"
      -P ${TAVRIX_WINDOWS_TESTS_DIR}/system_dlls_only.cmake)
endfunction()

# A program of the component's suites, at the top of the build folder beside
# the component as a program that ships it would be, with the calls of an
# automation client (component/com_test_support.cpp) and the component's
# identity. FIXTURES links the fixture builder, whose field structs the
# tests fill in part by name.
#   tavrix_component_test_program(name [FIXTURES] SOURCES source... [LIBRARIES library...])
function(tavrix_component_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "FIXTURES" "" "SOURCES;LIBRARIES")
  set(client ${TAVRIX_WINDOWS_TESTS_DIR}/component)
  add_executable(${name} ${arg_SOURCES} ${client}/com_test_support.cpp
    ${PROJECT_SOURCE_DIR}/src/windows/component/component_identity.cpp)
  target_include_directories(${name} PRIVATE ${client})
  set(libraries tavrix_windows_test_support ole32 oleaut32 uuid ${arg_LIBRARIES})
  set(options ${TAVRIX_WARNINGS})
  if(arg_FIXTURES)
    list(PREPEND libraries tavrix_fixtures)
    list(APPEND options -Wno-missing-field-initializers)
  endif()
  target_link_libraries(${name} PRIVATE ${libraries})
  target_compile_options(${name} PRIVATE ${options})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  add_dependencies(${name} tavrix_component)
endfunction()
