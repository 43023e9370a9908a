# Helpers shared by every area's CMakeLists.txt.

# Adds each listed sub-folder that has a CMakeLists.txt.
function(kestra_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kestra_test(NAME name SOURCES a.cpp ... LIBS lib ... [THREADS] [COUNTS_ALLOCATIONS]
#             [SHUFFLED_PARTS n])
# One GoogleTest executable. Its main selects SDL's headless drivers unless
# the environment names others. ctest runs it as one case per test, and once
# more as "<name>.shuffled": every test in one process, in shuffled order with
# the fixed seed KESTRA_SHUFFLE_SEED, so a fixture must restore whatever it
# changes. SHUFFLED_PARTS splits that run of a long program into n cases
# "<name>.shuffled.<0..n-1>", each a process of its own that runs every n-th
# test (GoogleTest's sharding) in shuffled order, so that no case comes near
# ctest's timeout on a loaded machine.
#
# THREADS marks an executable whose tests run code on more than one thread
# (the mixer, workers, sound streaming). The ThreadSanitizer tree
# (KESTRA_THREAD_SANITIZE=ON, build/tsan, which `./setup.sh test` configures,
# builds and runs) builds and registers only the marked executables, through
# the target thread_tests. To join it, add THREADS to your kestra_test call;
# keep such an executable to the tests that need threads, since the tree
# builds everything it links. Under tests/game, a file named *_thread_test.cpp
# joins game_thread_tests, which is marked. Locally:
#   cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRA_THREAD_SANITIZE=ON
#   cmake --build build/tsan --target thread_tests
#   cd build/tsan && setarch $(uname -m) -R ctest
#
# COUNTS_ALLOCATIONS links tests/support/CountingAllocator.cpp, which replaces
# the global operator new and delete and counts (CountingAllocator.h).
# AddressSanitizer no longer sees new/delete mismatches in such an executable:
# give the tests that count an executable of their own. Under tests/game, each
# file named *_allocation_test.cpp becomes one.
set(KESTRA_SHUFFLE_SEED 2609 CACHE STRING "gtest_random_seed of the shuffled one-process test runs")
function(kestra_test)
  cmake_parse_arguments(T "THREADS;COUNTS_ALLOCATIONS" "NAME;SHUFFLED_PARTS" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET kestra_test_main)
    add_library(kestra_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(kestra_test_main PUBLIC GTest::gtest)
    add_custom_target(thread_tests)
  endif()
  set(sources ${T_SOURCES})
  if(T_COUNTS_ALLOCATIONS)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/CountingAllocator.cpp)
  endif()
  # The ThreadSanitizer tree keeps the other executables as targets (callers
  # may refer to them) but builds and runs only the marked ones.
  set(registered TRUE)
  if(KESTRA_THREAD_SANITIZE AND NOT T_THREADS)
    set(registered FALSE)
  endif()
  if(registered)
    add_executable(${T_NAME} ${sources})
  else()
    add_executable(${T_NAME} EXCLUDE_FROM_ALL ${sources})
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kestra_test_main GTest::gtest GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${T_NAME} PRIVATE
    KESTRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KESTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_THREADS)
    add_dependencies(thread_tests ${T_NAME})
  endif()
  if(NOT registered)
    return()
  endif()
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 120)
  # The longest cases: started first, they run beside the single tests.
  set(shuffle --gtest_shuffle --gtest_random_seed=${KESTRA_SHUFFLE_SEED})
  if(NOT T_SHUFFLED_PARTS OR T_SHUFFLED_PARTS EQUAL 1)
    add_test(NAME ${T_NAME}.shuffled COMMAND ${T_NAME} ${shuffle})
    set_tests_properties(${T_NAME}.shuffled PROPERTIES COST 1000)
    return()
  endif()
  math(EXPR last "${T_SHUFFLED_PARTS} - 1")
  foreach(part RANGE ${last})
    add_test(NAME ${T_NAME}.shuffled.${part} COMMAND ${T_NAME} ${shuffle})
    set_tests_properties(${T_NAME}.shuffled.${part} PROPERTIES COST 1000
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHUFFLED_PARTS};GTEST_SHARD_INDEX=${part}")
  endforeach()
endfunction()

# kestra_fuzz_seeds(NAME target WRITER writer.cpp LIBS ... FOLDER dir FILE name)
# A seed writer, built from writer.cpp and run at build time with FOLDER as
# its argument by the custom target NAME, on which fuzz targets depend; FILE
# is one of the files it writes there (a path below FOLDER).
function(kestra_fuzz_seeds)
  cmake_parse_arguments(S "" "NAME;WRITER;FOLDER;FILE" "LIBS" ${ARGN})
  get_filename_component(writer ${S_WRITER} NAME_WE)
  add_executable(${writer} ${S_WRITER})
  target_link_libraries(${writer} PRIVATE ${S_LIBS})
  add_custom_command(OUTPUT ${S_FOLDER}/${S_FILE}
    COMMAND ${writer} ${S_FOLDER}
    DEPENDS ${writer}
    COMMENT "Writing the seed corpora of ${writer}")
  add_custom_target(${S_NAME} DEPENDS ${S_FOLDER}/${S_FILE})
endfunction()

# kestra_fuzz(NAME SOURCE target.cpp LIBS ... [CORPUS dir ...]
#             [SEEDS writer.cpp SEED_LIBS ... SEED_FILE name])
# A libFuzzer entry point. In a fuzzing build it is a libFuzzer binary; in every
# other build it is linked with a replay driver and ctest runs it over the
# corpus folders. SEEDS: a seed writer (kestra_fuzz_seeds) run before the
# target with the folder "corpus" of the current binary folder, which joins
# the corpus; SEED_FILE is one of the files it writes there.
function(kestra_fuzz)
  cmake_parse_arguments(F "" "NAME;SOURCE;SEEDS;SEED_FILE" "LIBS;CORPUS;SEED_LIBS" ${ARGN})
  if(F_SEEDS)
    set(seeds ${CMAKE_CURRENT_BINARY_DIR}/corpus)
    kestra_fuzz_seeds(NAME ${F_NAME}_seeds WRITER ${F_SEEDS} LIBS ${F_SEED_LIBS} FOLDER ${seeds} FILE ${F_SEED_FILE})
    list(APPEND F_CORPUS ${seeds})
  endif()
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
  if(F_SEEDS)
    add_dependencies(${F_NAME} ${F_NAME}_seeds)
  endif()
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

# kestra_xvfb_test(NAME name TARGET program [ENV VAR=value ...])
# A ctest case that runs a GoogleTest program (linked with kestra_test_main)
# beside real GTK dialogs. tests/support/xvfb_run.sh gives each run a virtual
# X server of its own (its own display number) and a home, XDG folders and
# GTK settings of its own in a temporary folder, removed afterwards, so cases
# that run at once share nothing. ENV adds variables (SDL_VIDEODRIVER=x11 for
# a real game window). The program sees tests/support: DialogAnswer.h answers
# its dialogs as a player would. Allocations that GTK's font, loader and
# accessibility libraries keep until exit are suppressed by library; full
# stacks (the slow unwinder) keep a leak of ours through GTK calls visible.
# For example:
#   add_executable(my_dialog_tests my_dialog_test.cpp)
#   target_link_libraries(my_dialog_tests PRIVATE sdk_gui PkgConfig::GTK3 kestra_test_main GTest::gtest)
#   kestra_xvfb_test(NAME my_dialogs_under_xvfb TARGET my_dialog_tests)
# A test file under tests/game/*/xvfb/ needs none of this: each becomes such
# a program and case (tests/game/CMakeLists.txt).
function(kestra_xvfb_test)
  cmake_parse_arguments(X "" "NAME;TARGET" "ENV" ${ARGN})
  if(KESTRA_THREAD_SANITIZE)
    return()  # that tree builds and runs only the threaded programs
  endif()
  target_include_directories(${X_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  add_test(NAME ${X_NAME}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/xvfb_run.sh
            env ${X_ENV}
                LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sdk/gui/gtk.supp:fast_unwind_on_malloc=0:malloc_context_size=12
            $<TARGET_FILE:${X_TARGET}>)
  # A whole program in one case, as the shuffled runs: started first.
  set_tests_properties(${X_NAME} PROPERTIES COST 1000)
endfunction()
