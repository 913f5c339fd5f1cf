# Link options of the module for clang + lld 16 (included by module.cmake).
# lld takes no GNU linker script; these flags give what frame/module.ld and
# the GNU ld flags give: entry DllMain, no runtime and no imports, a fixed
# base, no timestamp, NX, relocatable, no SEH handlers, and no identical-code
# folding (the three GetInkCount names share one entry on purpose; every
# other export must keep an address of its own). lld keeps .rsrc read-only
# and writes no import directory of its own accord. It ignores the .def's
# LIBRARY name, so the export directory is named after the output file:
# NAME.dll, as module.cmake names it.
target_link_options(${name} PRIVATE
    -nostdlib -s
    -Wl,-e,_DllMain@12
    -Wl,--disable-stdcall-fixup -Wl,--fatal-warnings
    -Wl,--no-insert-timestamp -Wl,--image-base,0x63700000
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh
    -Wl,--icf=none -Wl,--no-gc-sections
    -Wl,--subsystem,windows
    # GNU ld's defaults, so that both builds claim the same Windows versions.
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0
    -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0)
