find_package(GTest REQUIRED)
include(GoogleTest)

# add_project_test(<name> SOURCES <files...> LIBS <targets...> [ENVIRONMENT <VAR=value...>]
#                  [LABEL <label>])
# Builds one GoogleTest executable and registers each of its cases with ctest.
# A label selects the cases in `ctest -L <label>` and adds the executable to the
# target tests_<label>, so a build of that selection never leaves one out.
function(add_project_test name)
  cmake_parse_arguments(arg "" "LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE itempack_options GTest::gtest GTest::gmock
                        GTest::gtest_main ${arg_LIBS})
  # Only properties with a value: the discovery script drops empty arguments,
  # which would pair the next property's name with this one.
  set(properties TIMEOUT 300)
  if(arg_LABEL)
    list(APPEND properties LABELS ${arg_LABEL})
    if(NOT TARGET tests_${arg_LABEL})
      add_custom_target(tests_${arg_LABEL})
    endif()
    add_dependencies(tests_${arg_LABEL} ${name})
  endif()
  if(arg_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
