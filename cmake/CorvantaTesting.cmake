# corvanta_add_test(NAME <target> LABEL <unit|integration|ui> [LAUNCHER <program>] SOURCES ... LIBRARIES ...)
# Builds one GoogleTest executable and registers its cases with ctest under the label. A LAUNCHER runs
# the listing and every case as "<program> <executable> <arguments>" (an environment the cases need).
function(corvanta_add_test)
    cmake_parse_arguments(ARG "" "NAME;LABEL;LAUNCHER" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
    corvanta_target_warnings(${ARG_NAME})
    target_compile_definitions(${ARG_NAME} PRIVATE
        CORVANTA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        CORVANTA_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-artifacts")
    if(CMAKE_CROSSCOMPILING)
        # Listing the cases would run the foreign executable once per build and once per case; a cross
        # build runs the whole executable as one test, through CMAKE_CROSSCOMPILING_EMULATOR.
        add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
        set_tests_properties(${ARG_NAME} PROPERTIES LABELS ${ARG_LABEL})
        return()
    endif()
    if(ARG_LAUNCHER)
        set_target_properties(${ARG_NAME} PROPERTIES CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER})
    endif()
    gtest_discover_tests(${ARG_NAME}
        PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()

# corvanta_add_benchmark(NAME <target> SOURCES ... LIBRARIES ...)
# Benchmarks carry the "bench" label and are excluded from the default test run.
function(corvanta_add_benchmark)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
    corvanta_target_warnings(${ARG_NAME})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} --benchmark_min_time=0.2)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS bench ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
