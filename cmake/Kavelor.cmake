# One library per source folder, one test program per test folder: every .cpp of the folder belongs
# to it, so adding a file needs no edit of a CMakeLists.txt.

# kavelor_library(NAME [DEPS lib...]): a static library of the folder's .cpp files (an interface
# library while the folder holds headers only). Headers are included as "folder/Name.h" from src/.
function(kavelor_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kavelor_test(NAME [DEPS lib...]): a GoogleTest program of the folder's .cpp files, its tests
# registered with CTest. Tests run with HOME set to a fresh temporary folder (see tests/support).
function(kavelor_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kavelor_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KAVELOR_BUILD_DIR="${PROJECT_BINARY_DIR}" KAVELOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kavelor_bench(NAME [DEPS lib...]): a Google Benchmark program of the folder's .cpp files.
function(kavelor_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
