// The section table against the file: what the loader lets pass although
// the file cannot hold it (a section's raw data running past the end of the
// file is mapped as zeros, so the module a host sees is not the file's).
#pragma once

#include <string>
#include <vector>

namespace qxdump {

// Read from the file's headers only; a file classify() accepted.
std::vector<std::string> section_findings(const std::wstring &windowsPath);

} // namespace qxdump
