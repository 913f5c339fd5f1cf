# The module itself: no runtime, no imports, DllMain as the entry point,
# read-only everything, reproducible bytes.
include(${CMAKE_CURRENT_LIST_DIR}/exports.cmake)

set(QX_DEF ${CMAKE_BINARY_DIR}/QX_TBL07.def)
qx_write_def(${CMAKE_SOURCE_DIR}/include/qx_tbl07.h ${QX_DEF})

add_library(QX_TBL07 SHARED
    frame/entry.cpp
    frame/protocol.cpp
    frame/runtime.cpp
    tables/model_constants.cpp
    tables/ink_colors.cpp
    tables/cartridges.cpp
    tables/ink_reports.cpp
    tables/status_road.cpp
    tables/monitor_settings.cpp
    tables/fixed_blocks.cpp
    resources/QX_TBL07.rc
    ${QX_DEF})
set_target_properties(QX_TBL07 PROPERTIES
    PREFIX ""
    DEFINE_SYMBOL ""
    OUTPUT_NAME QX_TBL07
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(QX_TBL07 PRIVATE include frame tables)

# Compile as freestanding code: no exceptions, RTTI, unwind tables, stack
# protector or runtime calls; -fno-ident keeps compiler banners out of .rdata.
target_compile_options(QX_TBL07 PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
        -fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics -ffreestanding
        -fno-ident -Wall -Wextra -Werror>)
# The copy routines must not be turned back into memcpy calls.
set_source_files_properties(frame/runtime.cpp PROPERTIES
    COMPILE_OPTIONS "-fno-builtin;$<$<CXX_COMPILER_ID:GNU>:-fno-tree-loop-distribute-patterns>")

# Resources: windres does not see what the script includes.
file(GLOB_RECURSE QX_RESOURCE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
list(FILTER QX_RESOURCE_INPUTS EXCLUDE REGEX "/(QX_TBL07\\.rc|art-manifest\\.txt)$")
# Ninja does not rebuild for an input that vanished: the list of inputs is
# an input too, rewritten when a file is added or deleted.
list(JOIN QX_RESOURCE_INPUTS "\n" qx_resource_list)
set(qx_resource_list_file ${CMAKE_BINARY_DIR}/resource-inputs.txt)
if(EXISTS ${qx_resource_list_file})
    file(READ ${qx_resource_list_file} qx_resource_list_before)
endif()
if(NOT qx_resource_list STREQUAL "${qx_resource_list_before}")
    file(WRITE ${qx_resource_list_file} "${qx_resource_list}")
endif()
set_source_files_properties(resources/QX_TBL07.rc PROPERTIES
    OBJECT_DEPENDS "${QX_RESOURCE_INPUTS};${qx_resource_list_file}")
# The folder as an include directory, not a flag, so CMake quotes it for a
# checkout path with spaces or quotes.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
target_include_directories(QX_TBL07 PRIVATE $<$<COMPILE_LANGUAGE:RC>:${CMAKE_SOURCE_DIR}/resources>)

if(QX_TOOLCHAIN STREQUAL "gcc")
    # The linker script is named from the build folder, where the link runs:
    # CMake escapes a '$' in a checkout path twice in link options.
    configure_file(${CMAKE_SOURCE_DIR}/frame/module.ld ${CMAKE_BINARY_DIR}/module.ld COPYONLY)
    target_link_options(QX_TBL07 PRIVATE
        -nostdlib -s
        -Wl,-e,_DllMain@12
        -Wl,-T,module.ld
        -Wl,--disable-stdcall-fixup -Wl,--fatal-warnings
        -Wl,--no-insert-timestamp -Wl,--image-base,0x63700000
        -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh
        -Wl,--enable-reloc-section -Wl,--subsystem,windows)
    set_property(TARGET QX_TBL07 APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/frame/module.ld)
else()
    include(${CMAKE_CURRENT_LIST_DIR}/module-clang.cmake)
endif()

# The import library, QX_TBL07.dll.a, serves a host that links the header's
# prototypes instead of resolving the exports at run time; nothing here uses it.
set_target_properties(QX_TBL07 PROPERTIES IMPORT_PREFIX "" IMPORT_SUFFIX ".dll.a")

add_custom_command(TARGET QX_TBL07 POST_BUILD
    COMMAND ${QX_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/pe_finish.py $<TARGET_FILE:QX_TBL07>
    VERBATIM)
