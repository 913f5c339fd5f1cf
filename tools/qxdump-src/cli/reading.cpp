/*
 * Starts the reading of one module: a path marked as no regular file is refused, then module,
 * resources and inspection are built, each from what came before.
 */
#include "cli/reading.h"

#include "common/failure.h"
#include "common/text.h"

namespace qxdump {

namespace {

const std::wstring &regular(const std::wstring &argument, const std::wstring &shownAs,
                            bool notRegular) {
    if (notRegular)
        throw Fatal(shown_path(shownAs.empty() ? argument : shownAs) +
                        ": not a regular file (a fifo, device or socket): not read",
                    exitUnusable);
    return argument;
}

} // namespace

// regular() runs inside the first initializer, so it throws before Module gets the path.
Reading::Reading(const std::wstring &argument, const std::wstring &shownAs, bool notRegular,
                 unsigned timeoutMs, unsigned budgetMs, bool document)
    : module(regular(argument, shownAs, notRegular), shownAs, timeoutMs, budgetMs, document),
      resources(module), in(inspect(module, resources)) {}

} // namespace qxdump
