/*
 * Fills a table of GDI and icon function pointers once per process and hands out the same table on
 * every call. Either all the pointers are set or Fatal is thrown, so callers need not test them
 * one by one.
 */
#include "session/gdi.h"

#include "common/failure.h"

namespace qxdump::gdi {

const Functions &functions() {
    // The language runs this initializer once, even with several threads calling. If it throws,
    // the static stays uninitialized and the next call tries again. The two libraries are not
    // freed, which keeps the pointers valid.
    static const Functions loaded = [] {
        HMODULE gdi32 = LoadLibraryW(L"gdi32.dll"), user32 = LoadLibraryW(L"user32.dll");
        if (gdi32 == nullptr || user32 == nullptr)
            throw Fatal("cannot load gdi32.dll and user32.dll to decode pictures", exitUnusable);
        Functions f{};
        bool all = true;
        auto find = [&](auto &slot, HMODULE from, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
                reinterpret_cast<void *>(GetProcAddress(from, name)));
            all = all && slot != nullptr;
        };
        find(f.CreateCompatibleDC, gdi32, "CreateCompatibleDC");
        find(f.DeleteDC, gdi32, "DeleteDC");
        find(f.CreateDIBSection, gdi32, "CreateDIBSection");
        find(f.SetDIBits, gdi32, "SetDIBits");
        find(f.GetDIBits, gdi32, "GetDIBits");
        find(f.DeleteObject, gdi32, "DeleteObject");
        find(f.GetObjectW, gdi32, "GetObjectW");
        find(f.CreateIconFromResourceEx, user32, "CreateIconFromResourceEx");
        find(f.GetIconInfo, user32, "GetIconInfo");
        find(f.DestroyIcon, user32, "DestroyIcon");
        if (!all)
            throw Fatal("gdi32.dll or user32.dll lacks a function --export needs", exitUnusable);
        return f;
    }();
    return loaded;
}

} // namespace qxdump::gdi
