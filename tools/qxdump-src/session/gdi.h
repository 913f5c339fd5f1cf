// The GDI and icon functions --export decodes pictures with, looked up at
// run time: a Wine process that links user32 and gdi32 takes some 70 ms
// longer to start, which every other mode, and every worker, would pay.
#pragma once

#include <windows.h>

namespace qxdump::gdi {

struct Functions {
    decltype(&::CreateCompatibleDC) CreateCompatibleDC;
    decltype(&::DeleteDC) DeleteDC;
    decltype(&::CreateDIBSection) CreateDIBSection;
    decltype(&::SetDIBits) SetDIBits;
    decltype(&::GetDIBits) GetDIBits;
    decltype(&::DeleteObject) DeleteObject;
    decltype(&::GetObjectW) GetObjectW;
    decltype(&::CreateIconFromResourceEx) CreateIconFromResourceEx;
    decltype(&::GetIconInfo) GetIconInfo;
    decltype(&::DestroyIcon) DestroyIcon;
};

// Loads gdi32 and user32 on first use; throws Fatal when they are missing.
const Functions &functions();

} // namespace qxdump::gdi
