// A resource's raw bytes as the loader maps them: FindResourceExW,
// LoadResource, LockResource and SizeofResource, in one language.
#pragma once

#include <windows.h>

#include <cstdint>

namespace qxtest {

constexpr WORD english_us = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US); // 1033

// The resource's bytes, or {nullptr, 0} if it is missing in that language
// (GetLastError then tells why).
struct RawResource {
    const uint8_t *data = nullptr;
    DWORD size = 0;
    explicit operator bool() const { return data != nullptr; }
};

inline RawResource find_resource(HMODULE module, LPCWSTR type, int id, WORD language = english_us) {
    HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr)
        return {};
    return {static_cast<const uint8_t *>(LockResource(loaded)), SizeofResource(module, found)};
}

} // namespace qxtest
