#include "session/resources.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "common/text.h"
#include "session/module.h"
#include "worker/resource_walk.h"

namespace qxdump {

std::string ResourceName::shown() const {
    return named() ? "\"" + shown_text(text) + "\"" : decimal(id);
}

WORD ResourceEntry::language() const {
    for (WORD language : languages)
        if (language == english)
            return language;
    return languages.empty() ? english : languages.front();
}

namespace {

// The enumeration, then the bytes of every resource from `first` on.
Batch enumerate_from(Sandbox &sandbox, size_t first) {
    protocol::Writer request(protocol::Kind::Resources);
    request.u32(static_cast<uint32_t>(first));
    return sandbox.run(request);
}

// A host asks for a named type or resource by its name, which the resource
// API upper-cases before it compares: one stored with lower-case letters is
// never found.
bool upper_cased(const std::wstring &text) {
    if (text.empty())
        return true;
    std::wstring upper(text.size(), L'\0');
    const int size = static_cast<int>(text.size());
    return LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), size, upper.data(), size) !=
               size ||
           upper == text;
}

std::string unreachable(const protocol::ResourceKey &k) {
    const bool type = !upper_cased(k.typeName);
    if (!type && upper_cased(k.name))
        return "";
    return std::string("the resource API cannot find it: it upper-cases the ") +
           (type ? "type name \"" + shown_text(k.typeName) : "name \"" + shown_text(k.name)) +
           "\" it is asked for, and this one holds lower-case letters";
}

} // namespace

bool operator==(const ResourceName &a, const ResourceName &b) {
    return a.id == b.id && a.text == b.text;
}

Resources::Resources(Module &module) {
    using namespace protocol;
    Sandbox &sandbox = module.sandbox();
    auto name_of = [](uint32_t id, const std::wstring &text) {
        ResourceName n;
        n.id = static_cast<WORD>(id);
        n.text = text;
        return n;
    };
    std::vector<ResourceKey> keys;
    std::vector<bool> enumerated; // by the API, not only stored
    std::vector<ResourceKey> loops;
    uint64_t total = 0;
    // Stores the fetch result of key i.
    auto store = [&](size_t i, Reader *reply, const std::string &failure) {
        const ResourceKey &k = keys[i];
        Stored s{name_of(k.typeId, k.typeName), name_of(k.nameId, k.name),
                 static_cast<WORD>(k.language), {}, failure};
        if (reply) {
            uint32_t found = reply->u32(), size = reply->u32();
            if (const std::string why = unreachable(k); !why.empty())
                s.problem = why;
            else if (!enumerated[i])
                s.problem = "stored in the resource directory, but the resource API does not "
                            "enumerate it";
            else if (found == 0 || found == 3)
                s.problem =
                    std::string("enumerated, but ") +
                    (found == 0 ? "FindResourceExW does not find it"
                                : "LoadResource fails where FindResourceExW finds it") +
                    (loops_through(loops, k) ? " (the resource directory loops there)" : "");
            else if (found == 2)
                s.problem = "its " + decimal(size) + " bytes lie outside the module's image";
            else if (size > largestResource)
                s.problem = decimal(size) + " bytes, over the limit of " +
                            decimal(largestResource) + ": not read";
            else if (total + size > largestResources)
                s.problem = "not read: all resources together exceed " +
                            decimal(largestResources) + " bytes";
            else
                s.bytes = reply->blob();
            total += s.bytes.size();
        }
        stored_.push_back(std::move(s));
    };
    for (size_t first = 0;;) {
        Batch b = enumerate_from(sandbox, first);
        if (b.results.empty()) {
            findings_.push_back("the resource directory: enumerating it: " +
                                failure_text(b, sandbox));
            unread_ = "enumerating the resource directory failed";
            break;
        }
        if (first == 0) {
            Reader &r = b.results.front();
            uint32_t count = r.u32();
            for (uint32_t i = 0; i < count && i < mostResources && r.ok(); ++i) {
                keys.push_back(read_key(r));
                enumerated.push_back(r.u32() != 0);
            }
            if (r.u32())
                findings_.push_back("the resource directory lists more than " +
                                    decimal(mostResources) + " resources; the rest are not read");
            ResourceWalk walk = read_walk(r);
            findings_.insert(findings_.end(), walk.problems.begin(), walk.problems.end());
            if (!walk.enumerable)
                unread_ = "the resource directory is not enumerated";
            loops = walk.loops;
        }
        size_t i = first;
        for (size_t j = 1; j < b.results.size() && i < keys.size(); ++j)
            store(i++, &b.results[j], "");
        if (b.how == Batch::How::Done || i >= keys.size())
            break;
        const std::string why = failure_text(b, sandbox);
        store(i++, nullptr, b.how == Batch::How::Unstarted ? why : "reading it: " + why);
        if (b.how == Batch::How::Unstarted) {
            while (i < keys.size())
                store(i++, nullptr, why);
            break;
        }
        first = i;
        if (first >= keys.size())
            break;
    }
    for (const auto &s : stored_) {
        if (entries_.empty() || !(entries_.back().type == s.type) ||
            !(entries_.back().name == s.name))
            entries_.push_back({s.type, s.name, {}});
        entries_.back().languages.push_back(s.language);
    }
    auto key = [](const ResourceEntry &e) {
        return std::make_tuple(e.type.named(), e.type.id, e.type.text, e.name.named(), e.name.id,
                               e.name.text);
    };
    std::stable_sort(
        entries_.begin(), entries_.end(),
        [&](const ResourceEntry &a, const ResourceEntry &b) { return key(a) < key(b); });
}

const Resources::Stored *Resources::stored(const ResourceName &type, const ResourceName &name,
                                           WORD language) const {
    for (const auto &s : stored_)
        if (s.type == type && s.name == name && s.language == language)
            return &s;
    return nullptr;
}

std::string Resources::fetch_problem(const ResourceEntry &e) const {
    const Stored *s = stored(e.type, e.name, e.language());
    return s ? s->problem : "not found";
}

std::vector<const ResourceEntry *> Resources::of_type(WORD type) const {
    std::vector<const ResourceEntry *> result;
    for (const auto &e : entries_)
        if (!e.type.named() && e.type.id == type && !e.name.named())
            result.push_back(&e);
    return result;
}

std::optional<Bytes> Resources::find(const ResourceName &type, const ResourceName &name,
                                     WORD language) const {
    const Stored *s = stored(type, name, language);
    if (s == nullptr || !s->problem.empty())
        return std::nullopt;
    return Bytes{s->bytes.data(), static_cast<DWORD>(s->bytes.size())};
}

std::optional<Bytes> Resources::find(WORD type, WORD id, WORD language) const {
    ResourceName t, n;
    t.id = type;
    n.id = id;
    return find(t, n, language);
}

} // namespace qxdump
