/*
 * Turns a Windows error code into UTF-8 text: the number, then the system's message if it has one,
 * without its insert marker and line end.
 */
#include "common/failure.h"

#include "common/text.h"

namespace qxdump {

std::string last_error_text(DWORD code) {
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER Windows stores the address of its own buffer in `text`, hence the cast
    // and the LocalFree below.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"";
    if (text)
        LocalFree(text);
    // Insert markers stay unfilled; "Bad EXE format for %1" reads better cut.
    if (size_t insert = message.find(L"%1"); insert != std::wstring::npos) {
        message.resize(insert);
        if (message.size() >= 5 && message.compare(message.size() - 5, 5, L" for ") == 0)
            message.resize(message.size() - 5);
    }
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    // Code 5 with "Access is denied.\r\n" gives "error 5: Access is denied"; a code without a
    // message gives the number alone.
    std::string result = "error " + decimal(code);
    if (!message.empty())
        result += ": " + utf8(message);
    return result;
}

} // namespace qxdump
