// The resource directory of the loaded image, walked over its raw bytes in
// the worker before the resource API enumerates it: every directory, entry
// and name string checked against the directory's bounds (a name running
// past them faults Wine's enumeration), the nesting held to type, name and
// language (a subdirectory that leads back to one that holds it is a loop,
// which the API follows into nonsense), and each directory's counts of
// named and numbered entries against the entries themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace qxdump {

struct ResourceWalk {
    std::vector<std::string> problems;
    // False: the directory is not enumerated at all (the API would fault).
    bool enumerable = true;
    // Type and name entries a loop starts from (name 0 and no text: the
    // type entry itself), at most protocol::mostLoops; problems counts the rest.
    std::vector<protocol::ResourceKey> loops;
    // Every resource (type, name, language) the directory stores, as stored:
    // the resource API upper-cases the names it is asked for, and so cannot
    // list or find one whose name holds lower-case letters. At most
    // protocol::mostResources + 1, names cut to protocol::longestName; kept
    // in the worker.
    std::vector<protocol::ResourceKey> keys;
};

// `readable(p, size)`: the bytes are committed, readable memory.
ResourceWalk walk_resources(const uint8_t *base, bool (*readable)(const void *, size_t));

} // namespace qxdump
