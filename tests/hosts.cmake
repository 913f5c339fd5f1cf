# Hosts of the family header, once per build folder: host_family_* include
# qx_family.h alone and read every module named (QX_TBL07's and
# QX_MINI3's), in every C standard from C89 and every C++ standard from
# C++98; both_models_* include both models' headers in one file. Like
# another model's tests they are not part of make's build: their test
# family_hosts.build builds them (after NAME.build of whichever of the two
# modules is another model here).
if(NOT TARGET QX_TBL07 OR NOT TARGET QX_MINI3)
    return()
endif()

set(qx_host_dir ${CMAKE_CURRENT_SOURCE_DIR}/hosts)
set(qx_host_modules $<TARGET_FILE:QX_TBL07> $<TARGET_FILE:QX_MINI3>)
set(qx_host_tests "")

function(qx_family_host name source language standard)
    add_executable(${name} EXCLUDE_FROM_ALL ${source})
    set_target_properties(${name} PROPERTIES
        ${language}_STANDARD ${standard} ${language}_STANDARD_REQUIRED ON
        ${language}_EXTENSIONS OFF)
    target_compile_options(${name} PRIVATE -Wall -Wextra -pedantic-errors -Werror)
    target_compile_definitions(${name} PRIVATE QX_HOST_NAME="${name}")
    target_include_directories(${name} PRIVATE ${ARGN})
    target_link_options(${name} PRIVATE -static)
    add_test(NAME ${name} COMMAND ${name} ${qx_host_modules})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine TIMEOUT 300 SKIP_RETURN_CODE ${QX_SKIP_CODE})
    set(qx_host_tests ${qx_host_tests} ${name} PARENT_SCOPE)
endfunction()

foreach(standard 90 99 11 17)
    qx_family_host(host_family_c${standard} ${qx_host_dir}/host_family.c C ${standard}
        ${CMAKE_SOURCE_DIR}/include)
endforeach()
foreach(standard 98 11 14 17 20)
    qx_family_host(host_family_cpp${standard} ${qx_host_dir}/host_family.cpp CXX ${standard}
        ${CMAKE_SOURCE_DIR}/include)
endforeach()
get_target_property(qx_tbl07_includes QX_TBL07 INCLUDE_DIRECTORIES)
get_target_property(qx_mini3_includes QX_MINI3 INCLUDE_DIRECTORIES)
set(qx_both_includes ${qx_tbl07_includes} ${qx_mini3_includes})
list(FILTER qx_both_includes INCLUDE REGEX "/include$")
list(REMOVE_DUPLICATES qx_both_includes)
qx_family_host(both_models_c ${qx_host_dir}/both_models.c C 90 ${qx_both_includes})
qx_family_host(both_models_cpp ${qx_host_dir}/both_models.cpp CXX 11 ${qx_both_includes})

add_test(NAME family_hosts.build
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${qx_host_tests})
set_tests_properties(family_hosts.build PROPERTIES
    FIXTURES_SETUP family_hosts.built RESOURCE_LOCK qx_build_folder TIMEOUT 600
    ENVIRONMENT_MODIFICATION "MAKEFLAGS=unset:;MFLAGS=unset:")
set_property(TEST ${qx_host_tests} APPEND PROPERTY FIXTURES_REQUIRED family_hosts.built)
foreach(module QX_TBL07 QX_MINI3)
    if(TEST ${module}.build)
        set_property(TEST family_hosts.build ${qx_host_tests} APPEND PROPERTY
            FIXTURES_REQUIRED ${module}.built)
    endif()
endforeach()
