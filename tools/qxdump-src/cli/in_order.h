// Jobs on several threads, handed over in their order: a line's modules are
// read several at a time and reported as the command line lists them.
#pragma once

#include <cstddef>
#include <functional>

namespace qxdump {

// Runs job(i, thread) for every i below `count` on up to `threads` threads
// (`thread`, below `threads`, names the one running it), none more than
// `window` jobs ahead of the first not yet handed over, so that what waits
// to be handed over stays bounded; and hands each over with deliver(i), on
// the calling thread, once it and every job before it are done. Neither
// may throw.
void run_in_order(size_t count, unsigned threads, size_t window,
                  const std::function<void(size_t, unsigned)> &job,
                  const std::function<void(size_t)> &deliver);

} // namespace qxdump
