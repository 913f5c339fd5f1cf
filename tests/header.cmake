# The public header as hosts compile it: C in three standards (C89 strict
# and pedantic) and C++11. test_header_cpp comes from the test_*.cpp glob;
# here it is narrowed to C++11 and every variant is held to no warnings. A
# model's own values read through the header join them where its expected/
# folder has header_values.h.
set(QX_HEADER_WARNINGS -Wall -Wextra -pedantic-errors -Werror)
set(qx_header_targets ${QX_TEST_PREFIX}test_header_cpp)

foreach(standard 90 99 11)
    set(name ${QX_TEST_PREFIX}test_header_c${standard})
    if(standard STREQUAL "99")
        set(name ${QX_TEST_PREFIX}test_header_c) # the plain name is the C99 build
    endif()
    qx_windows_test(${name} ${CMAKE_CURRENT_SOURCE_DIR}/test_header_c.c)
    set_target_properties(${name} PROPERTIES
        C_STANDARD ${standard} C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
    target_compile_definitions(${name} PRIVATE QX_HEADER_TEST_NAME="header_c${standard}")
    target_compile_options(${name} PRIVATE ${QX_HEADER_WARNINGS})
    list(APPEND qx_header_targets ${name})
endforeach()

set_target_properties(${QX_TEST_PREFIX}test_header_cpp PROPERTIES
    CXX_STANDARD 11 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
target_compile_options(${QX_TEST_PREFIX}test_header_cpp PRIVATE ${QX_HEADER_WARNINGS})
if(EXISTS ${QX_TEST_MODEL_DIR}/expected/header_values.h)
    foreach(target IN LISTS qx_header_targets)
        target_compile_definitions(${target} PRIVATE QX_HEADER_VALUES="header_values.h")
    endforeach()
endif()
