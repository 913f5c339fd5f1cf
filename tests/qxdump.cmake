# Fixture modules for test_qxdump.py, and what the test needs to find them:
# - qxdump_fixture.dll: a small module of the family with data of its own
#   (fixtures_qxdump/fixture_module.cpp), and qxdump_fault_<fault>.dll, the
#   same with one fault each;
# - qxdump_missing_exports.dll: 26 of the 28 names (stub functions);
# - qxdump_module64.dll: a 64-bit DLL, when Debian's x86-64 MinGW is there.
# The test patches further faults (headers, resources) into copies itself.
set(QXDUMP_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/qxdump_fixtures)
set(QXDUMP_FIXTURE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures_qxdump)
set(QXDUMP_FAULTS DLLMAIN_HANG DLLMAIN_CRASH DLLMAIN_FALSE GETTER_HANG SCALAR_NULL EXIT_PROCESS
    COPY_OVERRUN COPY_OVERRUN_64K FIXED_OVERRUN FIXED_RETURNS_0 STDCALL SIZE_HUGE SIZE_ZERO
    WRITES_ON_FAILURE STATUS_ROAD CALLS_HANG UNTOUCHED_COPY MANY_BITMAPS
    THREAD_CRASH THREAD_CRASH_NOW EXIT_THREAD DIRECTION_FLAG
    UNDERFLOW_FAR DETACH_CRASH READS_GARBAGE STACK_OVERFLOW
    IMPORTS FIXED_UNTOUCHED COPY_REFUSED SLOW_CALLS)

function(qxdump_fixture target)
    add_library(${target} SHARED ${ARGN})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/include)
    target_compile_options(${target} PRIVATE -O2 -ffreestanding -fno-exceptions -fno-rtti
        -fno-stack-protector)
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,_DllMain@12)
    target_link_libraries(${target} PRIVATE kernel32)
    set_target_properties(${target} PROPERTIES PREFIX "" DEFINE_SYMBOL ""
        RUNTIME_OUTPUT_DIRECTORY ${QXDUMP_FIXTURES} LIBRARY_OUTPUT_DIRECTORY ${QXDUMP_FIXTURES})
endfunction()

# A .def goes on the link line, where CMake escapes a '$' of the checkout
# path twice: the link takes copies from the build folder.
foreach(def fixture_module missing_two_exports)
    configure_file(${QXDUMP_FIXTURE_SOURCES}/${def}.def ${CMAKE_CURRENT_BINARY_DIR}/${def}.def COPYONLY)
endforeach()
set(qxdump_fixture_sources ${QXDUMP_FIXTURE_SOURCES}/fixture_module.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/fixture_module.def ${QXDUMP_FIXTURE_SOURCES}/fixture_module.rc)
qxdump_fixture(qxdump_fixture ${qxdump_fixture_sources})
set(qxdump_fixture_targets qxdump_fixture)
foreach(fault IN LISTS QXDUMP_FAULTS)
    string(TOLOWER ${fault} name)
    qxdump_fixture(qxdump_fault_${name} ${qxdump_fixture_sources})
    target_compile_definitions(qxdump_fault_${name} PRIVATE QXDUMP_FAULT_${fault})
    list(APPEND qxdump_fixture_targets qxdump_fault_${name})
endforeach()

qxdump_fixture(qxdump_missing_exports
    ${QXDUMP_FIXTURE_SOURCES}/stub_module.cpp ${CMAKE_CURRENT_BINARY_DIR}/missing_two_exports.def)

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
    qx_test_needs(test_qxdump INSPECTOR)
endif()

# Tables whose cross-references the tools once read apart: a printer
# picture table without a terminator, a class-0 row, a bitmap in German only.
qxdump_fixture(qxdump_fault_roads_disagree ${QXDUMP_FIXTURE_SOURCES}/fixture_module.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/fixture_module.def ${QXDUMP_FIXTURE_SOURCES}/fixture_roads.rc)
target_compile_definitions(qxdump_fault_roads_disagree PRIVATE QXDUMP_FAULT_ROADS_DISAGREE)
list(APPEND qxdump_fixture_targets qxdump_fault_roads_disagree)

# A module whose code reaches for files, processes, the network, the
# prefix and the inspector itself (fixtures_qxdump/attack_module.cpp), for
# test_sandbox.py alone: it is kept out of the fixtures folder, whose every
# module other tests run.
set(QXDUMP_ATTACK_DIR ${CMAKE_CURRENT_BINARY_DIR}/qxdump_attack)
qxdump_fixture(qxdump_attack ${QXDUMP_FIXTURE_SOURCES}/attack_module.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/fixture_module.def ${QXDUMP_FIXTURE_SOURCES}/fixture_module.rc)
target_include_directories(qxdump_attack PRIVATE ${QXDUMP_FIXTURE_SOURCES})
target_link_libraries(qxdump_attack PRIVATE ws2_32)
set_target_properties(qxdump_attack PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${QXDUMP_ATTACK_DIR} LIBRARY_OUTPUT_DIRECTORY ${QXDUMP_ATTACK_DIR})
# The same module loaded by a plain program, to show what it reaches here
# when nothing stands in its way.
add_executable(qxdump_attack_loader ${QXDUMP_FIXTURE_SOURCES}/attack_loader.cpp)
target_compile_options(qxdump_attack_loader PRIVATE -Wall -Wextra -Werror)
target_link_options(qxdump_attack_loader PRIVATE -static)
set_target_properties(qxdump_attack_loader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QXDUMP_ATTACK_DIR})
if(TEST test_sandbox)
    qx_test_needs(test_sandbox INSPECTOR)
    set_property(TEST test_sandbox APPEND PROPERTY ENVIRONMENT
        QXDUMP_ATTACK=$<TARGET_FILE:qxdump_attack>
        QXDUMP_ATTACK_LOADER=$<TARGET_FILE:qxdump_attack_loader>)
endif()

# The inspector's inflater over deflate streams written bit by bit: each
# fault named in the inspector's words, whichever part of zlib finds it.
qx_windows_test(test_inflate inspector_formats/test_inflate.cpp
    ${CMAKE_SOURCE_DIR}/tools/qxdump-src/formats/inflate.cpp)
target_include_directories(test_inflate PRIVATE ${CMAKE_SOURCE_DIR}/tools/qxdump-src)
target_link_libraries(test_inflate PRIVATE qxdump::zlib)
qx_test_needs(test_inflate WINE)

# Every message between the inspector and its worker, each member set,
# encoded and read back.
qx_windows_test(test_message_round_trip inspector_messages/test_round_trip.cpp
    ${CMAKE_SOURCE_DIR}/tools/qxdump-src/protocol/protocol.cpp)
target_include_directories(test_message_round_trip PRIVATE ${CMAKE_SOURCE_DIR}/tools/qxdump-src)
qx_test_needs(test_message_round_trip WINE)
