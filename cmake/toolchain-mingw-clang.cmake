# Cross-build for 32-bit x86 Windows with Debian's LLVM 16: clang, lld and
# llvm-windres, over the same MinGW-w64 headers and libraries as the GCC
# build. lld 14 numbers exports from ordinal base 0, hence 16.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QX_LLVM_BIN /usr/lib/llvm-16/bin)
set(CMAKE_C_COMPILER ${QX_LLVM_BIN}/clang)
set(CMAKE_CXX_COMPILER ${QX_LLVM_BIN}/clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
# llvm-windres preprocesses with the clang beside it; without a target it
# would write an x86-64 object.
set(CMAKE_RC_COMPILER ${QX_LLVM_BIN}/llvm-windres)
set(CMAKE_RC_FLAGS_INIT "--target=pe-i386")
set(QX_OBJCOPY ${QX_LLVM_BIN}/llvm-objcopy)

# clang does not recognise Debian's versioned GCC folders (12-posix,
# 12-win32) and would find no C++ library: name the posix-thread one, which
# the test programs' std::thread needs, and its winpthread dependency.
set(QX_GCC_DIR /usr/lib/gcc/i686-w64-mingw32/12-posix)
set(CMAKE_CXX_FLAGS_INIT "-isystem ${QX_GCC_DIR}/include/c++ -isystem ${QX_GCC_DIR}/include/c++/i686-w64-mingw32 -isystem ${QX_GCC_DIR}/include/c++/backward")
# /usr/bin/ld.lld is lld 14: name lld 16 itself. -B makes clang link GCC's
# crtbegin.o, which registers the DWARF unwind tables; with MinGW's own
# crtbegin.o every C++ throw ends the program (exit 3).
set(QX_CLANG_LINK_FLAGS "--ld-path=${QX_LLVM_BIN}/ld.lld -L${QX_GCC_DIR} -B${QX_GCC_DIR}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${QX_CLANG_LINK_FLAGS} -pthread")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${QX_CLANG_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${QX_CLANG_LINK_FLAGS}")

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(QX_TOOLCHAIN clang)
