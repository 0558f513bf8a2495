# veltrio_add_test(NAME SOURCES file... LIBS lib...)
# One Qt Test executable registered with CTest: offscreen platform, a timeout, the test data path.
function(veltrio_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE veltrio_test_support ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTRIO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;VELTRIO_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()
