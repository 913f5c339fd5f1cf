// The section table against the file: what the loader lets pass although
// the file cannot hold it (a section's raw data running past the end of the
// file is mapped as zeros, so the module a host sees is not the file's).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qxdump {

// `size` bytes at `offset` of the file; false when they are not all there.
bool read_file_at(HANDLE file, LONG offset, void *out, DWORD size);

// Read from the file's headers only; a file classify() accepted.
std::vector<std::string> section_findings(const std::wstring &windowsPath);

} // namespace qxdump
