# The public header as hosts compile it: C in three standards (C89 strict
# and pedantic) and C++11. test_header_cpp comes from the test_*.cpp glob;
# here it is narrowed to C++11 and every variant is held to no warnings.
set(QX_HEADER_WARNINGS -Wall -Wextra -pedantic-errors -Werror)

foreach(standard 90 99 11)
    set(name test_header_c${standard})
    if(standard STREQUAL "99")
        set(name test_header_c) # the plain name is the C99 build
    endif()
    qx_windows_test(${name} ${CMAKE_CURRENT_SOURCE_DIR}/test_header_c.c)
    set_target_properties(${name} PROPERTIES
        C_STANDARD ${standard} C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
    target_compile_definitions(${name} PRIVATE QX_HEADER_TEST_NAME="header_c${standard}")
    target_compile_options(${name} PRIVATE ${QX_HEADER_WARNINGS})
endforeach()

set_target_properties(test_header_cpp PROPERTIES
    CXX_STANDARD 11 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
target_compile_options(test_header_cpp PRIVATE ${QX_HEADER_WARNINGS})
