# Fixture modules for test_qxdump.py, and what the test needs to find them:
# - qxdump_missing_exports.dll: 26 of the 28 names (stub functions);
# - qxdump_broken_status.dll: the real module with its status information
#   swapped for one that lacks a key and names an unknown picture class;
# - qxdump_module64.dll: a 64-bit DLL, when Debian's x86-64 MinGW is there.
set(QXDUMP_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/qxdump_fixtures)
set(QXDUMP_FIXTURE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures_qxdump)

add_library(qxdump_missing_exports SHARED
    ${QXDUMP_FIXTURE_SOURCES}/stub_module.cpp ${QXDUMP_FIXTURE_SOURCES}/missing_two_exports.def)
target_include_directories(qxdump_missing_exports PRIVATE ${CMAKE_SOURCE_DIR}/include)
target_compile_options(qxdump_missing_exports PRIVATE -ffreestanding -fno-exceptions)
target_link_options(qxdump_missing_exports PRIVATE -nostdlib -Wl,-e,_DllMain@12)

# The real module's sources, compile and link options, its GetStatusInfo
# replaced (renamed away in this directory's build of the status road).
get_target_property(qxdump_module_sources QX_TBL07 SOURCES)
set(qxdump_broken_sources ${QXDUMP_FIXTURE_SOURCES}/broken_status_info.cpp)
foreach(source IN LISTS qxdump_module_sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
    list(APPEND qxdump_broken_sources ${source})
    # Source properties belong to the directory that set them.
    foreach(property COMPILE_OPTIONS OBJECT_DEPENDS)
        get_source_file_property(value ${source} DIRECTORY ${CMAKE_SOURCE_DIR} ${property})
        if(value)
            set_source_files_properties(${source} PROPERTIES ${property} "${value}")
        endif()
    endforeach()
endforeach()
set_source_files_properties(${CMAKE_SOURCE_DIR}/tables/status_road.cpp PROPERTIES
    COMPILE_DEFINITIONS GetStatusInfo=replacedGetStatusInfo)
add_library(qxdump_broken_status SHARED ${qxdump_broken_sources})
foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS LINK_OPTIONS LINK_DEPENDS)
    get_target_property(value QX_TBL07 ${property})
    if(value)
        set_property(TARGET qxdump_broken_status PROPERTY ${property} "${value}")
    endif()
endforeach()

foreach(fixture qxdump_missing_exports qxdump_broken_status)
    set_target_properties(${fixture} PROPERTIES PREFIX "" DEFINE_SYMBOL ""
        RUNTIME_OUTPUT_DIRECTORY ${QXDUMP_FIXTURES} LIBRARY_OUTPUT_DIRECTORY ${QXDUMP_FIXTURES})
endforeach()

find_program(QXDUMP_MINGW64_GCC x86_64-w64-mingw32-gcc)
if(QXDUMP_MINGW64_GCC)
    add_custom_command(OUTPUT ${QXDUMP_FIXTURES}/qxdump_module64.dll
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QXDUMP_FIXTURES}
        COMMAND ${QXDUMP_MINGW64_GCC} -O2 -shared -nostdlib -Wl,-e,DllMain
            -o ${QXDUMP_FIXTURES}/qxdump_module64.dll
            ${QXDUMP_FIXTURE_SOURCES}/module64.c ${QXDUMP_FIXTURE_SOURCES}/module64.def
        DEPENDS ${QXDUMP_FIXTURE_SOURCES}/module64.c ${QXDUMP_FIXTURE_SOURCES}/module64.def
        VERBATIM)
    add_custom_target(qxdump_module64 ALL DEPENDS ${QXDUMP_FIXTURES}/qxdump_module64.dll)
endif()

if(TEST test_qxdump)
    set_property(TEST test_qxdump APPEND PROPERTY ENVIRONMENT
        "QX_WINEPREFIX=${QX_WINEPREFIX}" "QXDUMP_EXE=$<TARGET_FILE:qxdump>"
        "QXDUMP_FIXTURES=${QXDUMP_FIXTURES}")
    set_property(TEST test_qxdump APPEND PROPERTY FIXTURES_REQUIRED wine)
endif()
