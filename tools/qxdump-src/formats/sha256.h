// SHA-256 of a resource's stored bytes, for the JSON: a host reads those
// bytes as they are, so the module diff compares them too. Our own, since
// the system's hashing lives in DLLs the inspector does not import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxdump {

std::string sha256_hex(const uint8_t *data, size_t size); // 64 lower-case hex digits

} // namespace qxdump
