// The export table as a host sees it through the loader: every name and
// every ordinal resolves, the entry points the model's export list shares
// are shared, the others are distinct.
#include "contract.h"
#include "qxtest.h"

#include <set>

namespace {

void test_names_and_ordinals(const qxtest::Module &module) {
    std::set<void *> entries;
    unsigned ownEntries = 0; // exports that share no other's entry point
    for (const auto &e : qx_contract) {
        void *byName = module.get<void *>(e.name);
        void *byOrdinal = module.get<void *>(e.ordinal);
        ok(byName != nullptr, "%s does not resolve by name", e.name);
        ok(byOrdinal == byName, "ordinal %d gives %p, %s gives %p", e.ordinal, byOrdinal, e.name,
           byName);
        const char *entry = qx_contract_entry(e.name);
        if (!ok(entry != nullptr, "%s is not in the model's export list", e.name))
            continue;
        ok(module.get<void *>(entry) == byName, "%s does not share the entry of %s", e.name,
           entry);
        entries.insert(byName);
        ownEntries += std::strcmp(entry, e.name) == 0;
    }
    ok(entries.size() == ownEntries, "%u distinct entry points, expected %u",
       static_cast<unsigned>(entries.size()), ownEntries);
    ok(module.get<void *>(0) == nullptr, "ordinal 0 resolves");
    ok(module.get<void *>(29) == nullptr, "ordinal 29 resolves");
    ok(module.get<void *>("DllMain") == nullptr, "DllMain is exported");
    ok(module.get<void *>("getinkcount") == nullptr, "names resolve case-insensitively");
}

// Ordinals number the names in ascending byte order of their text.
void test_ordinals_follow_name_order() {
    for (size_t i = 1; i < QX_CONTRACT_COUNT; ++i)
        ok(std::strcmp(qx_contract[i - 1].name, qx_contract[i].name) < 0, "%s sorts after %s",
           qx_contract[i - 1].name, qx_contract[i].name);
}

} // namespace

int main(int argc, char **argv) {
    qxtest::Module module;
    if (!module.load(argc, argv))
        return 1;
    test_names_and_ordinals(module);
    test_ordinals_follow_name_order();
    return qxtest::finish("exports");
}
