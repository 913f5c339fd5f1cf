# A module of the family from a model folder: the frame's sources over the
# model's tables and resources. No runtime, no imports, DllMain as the entry
# point, read-only everything, reproducible bytes.
include(${CMAKE_CURRENT_LIST_DIR}/exports.cmake)

# The frame's sources; the getters one source per group of the model's
# tables (tables/*.h), in the order that lays out the module's code and data.
set(QX_FRAME_SOURCES
    frame/entry.cpp
    frame/protocol.cpp
    frame/runtime.cpp
    frame/model_checks.cpp
    frame/getters/model_constants.cpp
    frame/getters/ink_colors.cpp
    frame/getters/cartridges.cpp
    frame/getters/ink_reports.cpp
    frame/getters/status_road.cpp
    frame/getters/monitor_settings.cpp
    frame/getters/fixed_blocks.cpp)
list(TRANSFORM QX_FRAME_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
# The copy routines must not be turned back into memcpy calls.
set_source_files_properties(${CMAKE_SOURCE_DIR}/frame/runtime.cpp PROPERTIES
    COMPILE_OPTIONS "-fno-builtin;$<$<CXX_COMPILER_ID:GNU>:-fno-tree-loop-distribute-patterns>")

# What is wrong with a model folder: the configure stops naming it, or,
# where the function was called with PROBLEM VAR (another model folder of
# the tree, which only its own tests need), VAR holds it and the function
# returns.
macro(qx_model_problem)
    string(CONCAT qx_text ${ARGV})
    if(qx_PROBLEM)
        set(${qx_PROBLEM} "${qx_text}" PARENT_SCOPE)
        return()
    endif()
    message(FATAL_ERROR "${qx_text}")
endmacro()

# Reads DIR/model.cmake into QX_MODEL_NAME in the caller's scope, and the
# paths that follow from it: QX_MODEL_HEADER (include/name.h) and
# QX_MODEL_SCRIPT (resources/NAME.rc); stops naming what is missing (or,
# with PROBLEM VAR, says it in VAR). The name is read as the Makefile reads
# it, from its one line, never run as CMake code. QX_MODEL_DERIVED is true
# for a derived folder (one that names its base), whose files are checked
# once it is composed.
function(qx_read_model dir)
    cmake_parse_arguments(PARSE_ARGV 1 qx "" "PROBLEM" "")
    unset(QX_MODEL_NAME PARENT_SCOPE)
    if(NOT EXISTS ${dir}/model.cmake)
        qx_model_problem("${dir} is no model folder: it has no model.cmake")
    endif()
    file(STRINGS ${dir}/model.cmake named REGEX "^set\\(QX_MODEL_NAME [A-Za-z0-9_]+\\)$")
    list(LENGTH named count)
    if(NOT count EQUAL 1)
        qx_model_problem("${dir}/model.cmake: no one line set(QX_MODEL_NAME NAME) names the "
            "model (letters, digits and _ only)")
    endif()
    string(REGEX REPLACE "^set\\(QX_MODEL_NAME ([A-Za-z0-9_]+)\\)$" "\\1" QX_MODEL_NAME "${named}")
    # The module is a target of that name: CMake keeps these for its own.
    if(QX_MODEL_NAME MATCHES
            "^(all|ALL_BUILD|clean|edit_cache|help|install|INSTALL|preinstall|rebuild_cache|RUN_TESTS|test|ZERO_CHECK)$")
        qx_model_problem("${dir}/model.cmake names the model ${QX_MODEL_NAME}, a target name "
            "CMake keeps for its own")
    endif()
    string(TOLOWER ${QX_MODEL_NAME} lower)
    file(STRINGS ${dir}/model.cmake based REGEX "^set\\(QX_MODEL_BASE ")
    if(based)
        set(QX_MODEL_DERIVED TRUE PARENT_SCOPE)
    else()
        set(QX_MODEL_DERIVED FALSE PARENT_SCOPE)
        foreach(file include/${lower}.h resources/${QX_MODEL_NAME}.rc tables/model_constants.h)
            if(NOT EXISTS ${dir}/${file})
                qx_model_problem("model ${QX_MODEL_NAME} (${dir}) has no ${file}")
            endif()
        endforeach()
    endif()
    set(QX_MODEL_NAME ${QX_MODEL_NAME} PARENT_SCOPE)
    set(QX_MODEL_HEADER ${lower}.h PARENT_SCOPE)
    set(QX_MODEL_SCRIPT ${dir}/resources/${QX_MODEL_NAME}.rc PARENT_SCOPE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/model.cmake)
endfunction()

# Composes the derived model folder DIR over its bases (tools/qxcompose)
# into OUT, a full model folder of the build's own. The configure runs
# again when a file of a folder it is composed from is changed, added or
# deleted, or the composer is. With PROBLEM VAR, a folder that cannot be
# composed is said in VAR.
function(qx_compose_model dir out)
    cmake_parse_arguments(PARSE_ARGV 2 qx "" "PROBLEM" "")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${CMAKE_SOURCE_DIR}/tools
            ${QX_PYTHON} -P -B -m qxcompose --tree ${CMAKE_SOURCE_DIR} ${dir} ${out}
        RESULT_VARIABLE status OUTPUT_VARIABLE folders ERROR_VARIABLE message)
    file(GLOB composer CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/qxcompose/*.py)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${composer})
    if(NOT status EQUAL 0)
        string(STRIP "${message}" message)
        string(REGEX REPLACE "^qxcompose: " "" message "${message}")
        qx_model_problem("${dir} cannot be composed: ${message}")
    endif()
    string(REGEX REPLACE "\n$" "" folders "${folders}")
    string(REPLACE "\n" ";" folders "${folders}")
    foreach(folder IN LISTS folders)
        set(parts include/* tables/* resources/*)
        if(folder STREQUAL dir)
            list(APPEND parts expected/*)
        endif()
        list(TRANSFORM parts PREPEND ${folder}/)
        file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${parts})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${folder}/model.cmake ${inputs})
    endforeach()
endfunction()

# qx_add_module(DIR OUTPUT_DIR [PROBLEM VAR]): the module of the model in
# DIR as target and file NAME (OUTPUT_DIR/NAME.dll); sets QX_MODEL_NAME,
# QX_MODEL_HEADER and QX_MODEL_FOLDER in the caller's scope: the folder the
# module is built from, DIR itself or, for a derived folder, its
# composition, OUTPUT_DIR/composed. With PROBLEM VAR, a folder that cannot
# be read makes no target and VAR says why.
function(qx_add_module dir output_dir)
    cmake_parse_arguments(PARSE_ARGV 2 qx "" "PROBLEM" "")
    set(problem "")
    qx_read_model(${dir} PROBLEM problem)
    if(problem)
        qx_model_problem("${problem}")
    endif()
    if(QX_MODEL_DERIVED)
        qx_compose_model(${dir} ${output_dir}/composed PROBLEM problem)
        if(problem)
            qx_model_problem("${problem}")
        endif()
        set(dir ${output_dir}/composed)
        qx_read_model(${dir} PROBLEM problem)
        if(problem)
            qx_model_problem("${problem}")
        endif()
    endif()
    set(name ${QX_MODEL_NAME})
    set(def ${output_dir}/${name}.def)
    qx_write_def(${name} ${dir}/include/${QX_MODEL_HEADER} ${def} PROBLEM problem)
    if(problem)
        qx_model_problem("${problem}")
    endif()

    # A model may add sources of its own (tables/*.cpp), compiled like the
    # frame's: checks of its own rules, say.
    file(GLOB own_sources CONFIGURE_DEPENDS ${dir}/tables/*.cpp)
    add_library(${name} SHARED ${QX_FRAME_SOURCES} ${own_sources} ${QX_MODEL_SCRIPT} ${def})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        DEFINE_SYMBOL ""
        OUTPUT_NAME ${name}
        LIBRARY_OUTPUT_DIRECTORY ${output_dir}
        RUNTIME_OUTPUT_DIRECTORY ${output_dir}
        ARCHIVE_OUTPUT_DIRECTORY ${output_dir})
    target_include_directories(${name} PRIVATE ${dir}/include ${CMAKE_SOURCE_DIR}/include
        ${CMAKE_SOURCE_DIR}/frame ${dir}/tables)
    target_compile_definitions(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:QX_MODEL_HEADER="${QX_MODEL_HEADER}">)

    # Compile as freestanding code: no exceptions, RTTI, unwind tables, stack
    # protector or runtime calls; -fno-ident keeps compiler banners out of
    # .rdata. No identical-code folding: two getters of one value are two
    # entry points unless the export list shares one.
    target_compile_options(${name} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
            -fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics -ffreestanding
            -fno-ident -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-fno-ipa-icf>>)

    # Resources: windres does not see what the script includes. Ninja does
    # not rebuild for an input that vanished: the list of inputs is an input
    # too, rewritten when a file is added or deleted.
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${dir}/resources/*)
    list(FILTER inputs EXCLUDE REGEX "/(${name}\\.rc|art-manifest\\.txt)$")
    list(JOIN inputs "\n" list)
    set(list_file ${output_dir}/resource-inputs.txt)
    # Written when missing as well: a script that names no files has an
    # empty list, which must still exist for Ninja.
    set(before "")
    if(EXISTS ${list_file})
        file(READ ${list_file} before)
    endif()
    if(NOT EXISTS ${list_file} OR NOT list STREQUAL "${before}")
        file(WRITE ${list_file} "${list}")
    endif()
    set_source_files_properties(${QX_MODEL_SCRIPT} PROPERTIES
        OBJECT_DEPENDS "${inputs};${list_file}"
        COMPILE_OPTIONS "-c;65001")
    # The folder as an include directory, not a flag, so CMake quotes it for a
    # checkout path with spaces or quotes.
    target_include_directories(${name} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${dir}/resources>)

    if(QX_TOOLCHAIN STREQUAL "gcc")
        # The linker script is named from the build folder, where the link
        # runs: CMake escapes a '$' in a checkout path twice in link options.
        configure_file(${CMAKE_SOURCE_DIR}/frame/module.ld ${CMAKE_BINARY_DIR}/module.ld COPYONLY)
        target_link_options(${name} PRIVATE
            -nostdlib -s
            -Wl,-e,_DllMain@12
            -Wl,-T,module.ld
            -Wl,--disable-stdcall-fixup -Wl,--fatal-warnings
            -Wl,--no-insert-timestamp -Wl,--image-base,0x63700000
            -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh
            -Wl,--enable-reloc-section -Wl,--subsystem,windows)
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/frame/module.ld)
    else()
        include(${CMAKE_SOURCE_DIR}/cmake/module-clang.cmake)
    endif()

    # The import library, NAME.dll.a, serves a host that links the header's
    # prototypes instead of resolving the exports at run time; nothing here uses it.
    set_target_properties(${name} PROPERTIES IMPORT_PREFIX "" IMPORT_SUFFIX ".dll.a")

    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${QX_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/pe_finish.py $<TARGET_FILE:${name}>
        VERBATIM)
    set(QX_MODEL_NAME ${name} PARENT_SCOPE)
    set(QX_MODEL_HEADER ${QX_MODEL_HEADER} PARENT_SCOPE)
    set(QX_MODEL_FOLDER ${dir} PARENT_SCOPE)
endfunction()
