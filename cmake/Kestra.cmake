# Helpers shared by every area's CMakeLists.txt.

# Adds each listed sub-folder that has a CMakeLists.txt.
function(kestra_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kestra_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable, registered with ctest as one test per case. Its
# main selects SDL's headless drivers unless the environment names others.
function(kestra_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET kestra_test_main)
    add_library(kestra_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(kestra_test_main PUBLIC GTest::gtest)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kestra_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    KESTRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KESTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 120)
endfunction()

# kestra_fuzz(NAME SOURCE target.cpp LIBS ... CORPUS dir)
# A libFuzzer entry point. In a fuzzing build it is a libFuzzer binary; in every
# other build it is linked with a replay driver and ctest runs it over the corpus.
function(kestra_fuzz)
  cmake_parse_arguments(F "" "NAME;SOURCE;CORPUS" "LIBS" ${ARGN})
  if(KESTRA_FUZZ)
    add_executable(${F_NAME} ${F_SOURCE})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${F_NAME} ${F_SOURCE} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    if(KESTRA_TESTS)
      add_test(NAME ${F_NAME}.corpus COMMAND ${F_NAME} ${F_CORPUS})
    endif()
  endif()
  target_include_directories(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
endfunction()

# Adds every sub-folder of the current source folder that has a CMakeLists.txt.
# Targets may link to targets defined in folders added later.
function(kestra_add_all_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(c IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${c} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${c}/CMakeLists.txt)
      add_subdirectory(${c})
    endif()
  endforeach()
endfunction()

# kestra_library(NAME [DEPS dep ...] [INCLUDES dir ...])
# A library of every *.cpp in the current folder (header-only while it has none),
# with the SDK's include root. Dependencies are public.
function(kestra_library)
  cmake_parse_arguments(L "" "NAME" "DEPS;INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${L_NAME} STATIC ${sources})
    target_link_libraries(${L_NAME} PUBLIC sdk_headers ${L_DEPS})
    if(L_INCLUDES)
      target_include_directories(${L_NAME} PUBLIC ${L_INCLUDES})
    endif()
  else()
    add_library(${L_NAME} INTERFACE)
    target_link_libraries(${L_NAME} INTERFACE sdk_headers ${L_DEPS})
  endif()
endfunction()
