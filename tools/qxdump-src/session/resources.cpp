/*
 * Reads every resource of the module through the sandboxed worker when Resources is constructed,
 * then answers lookups from the bytes it kept. The constructor lists the directory once and
 * fetches in batches; each batch goes on from the first resource not yet settled, since a worker
 * may crash, time out or run out of shared room midway. Each listed key ends as a Stored record
 * with either its bytes or the reason they are absent, unless enumeration itself fails. Records
 * are then grouped by type and name into sorted entries. The lookup methods read only these two
 * lists, which do not change afterwards.
 */
#include "session/resources.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "common/text.h"
#include "session/module.h"

namespace qxdump {

// A numbered name is shown as plain decimal, a string in quotes. A cut one shows its kept start,
// dots and the full length, as in "ABC..." (5000 characters).
std::string ResourceName::shown() const {
    if (!named())
        return decimal(id);
    return "\"" + shown_text(text) + (cut ? "...\" (" + decimal(cut) + " characters)" : "\"");
}

// An entry with no languages yields 1033 as well, so a lookup made with the result simply matches
// nothing.
WORD ResourceEntry::language() const {
    for (WORD language : languages)
        if (language == english)
            return language;
    return languages.empty() ? english : languages.front();
}

namespace {

// The enumeration, then the bytes of every resource from `first` on.
Batch enumerate_from(Sandbox &sandbox, size_t first) {
    return sandbox.run(protocol::encode(protocol::ResourcesRequest{static_cast<uint32_t>(first)}));
}

// Whether a resource of this type and name lies on one of the loops
// (`loops` sorted; each a type or name entry, language 0).
bool loops_through(const std::vector<protocol::ResourceKey> &loops,
                   const protocol::ResourceKey &key) {
    // Two shorter keys are built, the type alone and the type with the name. Their language stays
    // at its default, as in the loop entries, or no search could match. The searches need the
    // order the constructor's sort gave the loops.
    protocol::ResourceKey type;
    type.typeId = key.typeId, type.typeName = key.typeName, type.typeNameCut = key.typeNameCut;
    protocol::ResourceKey name = type;
    name.nameId = key.nameId, name.name = key.name, name.nameCut = key.nameCut;
    return std::binary_search(loops.begin(), loops.end(), type) ||
           std::binary_search(loops.begin(), loops.end(), name);
}

// A host asks for a named type or resource by its name, which the resource
// API upper-cases before it compares: one stored with lower-case letters is
// never found.
bool upper_cased(const std::wstring &text) {
    // A numbered type or name has no text and so no letters that could hide it.
    if (text.empty())
        return true;
    std::wstring upper(text.size(), L'\0');
    const int size = static_cast<int>(text.size());
    // When the mapping does not return the same length, it proves nothing, so the text counts as
    // upper-cased and no false problem is reported.
    return LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), size, upper.data(), size) !=
               size ||
           upper == text;
}

// Gives an empty string when neither string hides the resource. The type is looked at first, so if
// both hold lower-case letters only the type is named.
std::string unreachable(const protocol::ResourceKey &k) {
    const bool type = !upper_cased(k.typeName);
    if (!type && upper_cased(k.name))
        return "";
    return std::string("the resource API cannot find it: it upper-cases the ") +
           (type ? "type name \"" + shown_text(k.typeName) : "name \"" + shown_text(k.name)) +
           "\" it is asked for, and this one holds lower-case letters";
}

} // namespace

const char budgetUnread[] = "not read: the run's budget is spent";

bool operator==(const ResourceName &a, const ResourceName &b) {
    return a.id == b.id && a.text == b.text && a.cut == b.cut;
}

Resources::Resources(Module &module) {
    using namespace protocol;
    Sandbox &sandbox = module.sandbox();
    auto name_of = [](uint32_t id, const std::wstring &text, uint32_t cut) {
        ResourceName n;
        n.id = static_cast<WORD>(id);
        n.text = text;
        n.cut = cut;
        return n;
    };
    std::vector<ResourceKey> keys;
    std::vector<bool> enumerated; // by the API, not only stored
    std::vector<ResourceKey> loops;
    // Counts only bytes really kept. With 60 MiB kept, a 5 MiB resource is refused but a later one
    // of 4 MiB still fits, since exactly 64 MiB is allowed.
    uint64_t total = 0;
    // Stores the fetch result of key i; false when it is to be fetched
    // again, in a batch of its own (its bytes did not fit after others').
    auto store = [&](size_t i, FetchReply *reply, const std::string &failure, bool again) {
        const ResourceKey &k = keys[i];
        Stored s{name_of(k.typeId, k.typeName, k.typeNameCut), name_of(k.nameId, k.name, k.nameCut),
                 static_cast<WORD>(k.language), {}, failure};
        // Without a reply nothing was fetched, and the failure text handed in stands as the
        // problem.
        if (reply) {
            const uint32_t size = reply->size;
            const FetchStatus status = reply->status;
            // Both sides decide from the same listing whether a name is cut. If they disagree, the
            // reply does not belong to this key and pairing the rest would be wrong too.
            if ((status == FetchStatus::NameCut) != k.cut())
                throw protocol_failure(std::string("the worker's fetch reply ") +
                                       (k.cut() ? "looked up a resource whose name is cut"
                                                : "did not look up a resource whose name is whole"));
            // The first reason that holds is the one reported, so causes in the key itself come
            // before the worker's status: a lower-case name explains a NotFound better than the
            // status does. Bytes are kept only when no reason applies.
            if (k.cut())
                s.problem = std::string("not read: its ") + (k.typeNameCut ? "type name" : "name") +
                            " holds " + decimal(k.typeNameCut ? k.typeNameCut : k.nameCut) +
                            " characters, over the limit of " + decimal(longestName);
            else if (const std::string why = unreachable(k); !why.empty())
                s.problem = why;
            else if (!enumerated[i])
                s.problem = "stored in the resource directory, but the resource API does not "
                            "enumerate it";
            else if (status == FetchStatus::NotFound || status == FetchStatus::Unloadable)
                s.problem =
                    std::string("enumerated, but ") +
                    (status == FetchStatus::NotFound
                         ? "FindResourceExW does not find it"
                         : "LoadResource fails where FindResourceExW finds it") +
                    (loops_through(loops, k) ? " (the resource directory loops there)" : "");
            else if (status == FetchStatus::OutsideImage)
                s.problem = "its " + decimal(size) + " bytes lie outside the module's image";
            else if (status == FetchStatus::TooLarge)
                s.problem = decimal(size) + " bytes, over the limit of " +
                            decimal(largestResource) + ": not read";
            else if (total + size > largestResources)
                s.problem = "not read: all resources together exceed " +
                            decimal(largestResources) + " bytes";
            else if (status == FetchStatus::NoRoom && again)
                return false;
            else if (status == FetchStatus::NoRoom)
                s.problem = "not read: its " + decimal(size) +
                            " bytes do not fit in the memory the worker shares";
            else if (reply->bytes.size() != size)
                throw protocol_failure("the worker's fetch reply holds " +
                                       decimal(reply->bytes.size()) + " bytes of a " +
                                       decimal(size) + "-byte resource");
            else
                s.bytes = std::move(reply->bytes);
            total += s.bytes.size();
        }
        // Records are added in the order of the keys, which the grouping further down relies on to
        // gather languages.
        stored_.push_back(std::move(s));
        return true;
    };
    // What the budget leaves unread from `from` on is listed as such.
    auto unread = [&](size_t from) {
        for (size_t i = from; i < keys.size(); ++i)
            store(i, nullptr, budgetUnread, false);
        // Before the first listing there are no keys, so the count is 0 and only the reason below
        // is recorded.
        module.budget_left_unread(keys.size() > from ? keys.size() - from : 0);
        unread_ = "the run's budget was spent before every resource was read";
    };
    // All keys before `first` are settled at the top of each pass. A pass that does not end the
    // loop settles at least one more, so it cannot go round for ever on one bad resource.
    for (size_t first = 0;;) {
        if (module.budget_spent()) {
            unread(first);
            break;
        }
        Batch b = enumerate_from(sandbox, first);
        // A budget that ran out during the listing is not a failure of the directory, so it is
        // told apart before the finding below.
        if (b.results.empty() && b.budgetSpent) {
            unread(first);
            break;
        }
        if (b.results.empty()) {
            findings_.push_back("the resource directory: enumerating it: " +
                                failure_text(b, sandbox));
            unread_ = "enumerating the resource directory failed";
            break;
        }
        EnumerateReply listed = decoded<EnumerateReply>(b.results.front());
        // Only the first listing fills the keys. Later ones serve to check the number of replies,
        // so indices into the keys keep their meaning across workers.
        if (first == 0) {
            for (const auto &e : listed.keys) {
                keys.push_back(e.key);
                enumerated.push_back(e.enumerated);
            }
            if (listed.truncated)
                findings_.push_back("the resource directory lists more than " +
                                    decimal(mostResources) + " resources; the rest are not read");
            findings_.insert(findings_.end(), listed.walkProblems.begin(),
                             listed.walkProblems.end());
            // The run goes on: resources found only by walking the directory are still listed,
            // each with its problem.
            if (!listed.enumerable)
                unread_ = "the resource directory is not enumerated";
            loops = listed.loops;
            std::sort(loops.begin(), loops.end());
        }
        // A fresh worker fetches from its own listing.
        check_steps(b, 1 + (listed.keys.size() > first ? listed.keys.size() - first : 0));
        // Reply 0 is the listing, so reply j belongs to key first + j - 1: with first = 3, reply 1
        // is key 3. Both indices advance together.
        size_t i = first;
        bool again = false; // a fetch to make again in a batch of its own
        for (size_t j = 1; j < b.results.size() && i < keys.size() && !again; ++j) {
            FetchReply fetched = decoded<FetchReply>(b.results[j]);
            // Its bytes are held once: a batch may carry 80 MiB of them.
            std::vector<uint8_t>().swap(b.results[j].fields);
            // The first fetch of a batch had the shared memory to itself, so a NoRoom there is
            // final. For a later one it may only mean that earlier bytes took the room.
            if (store(i, &fetched, "", j > 1))
                ++i;
            else
                again = true;
        }
        if (again) {
            first = i;
            continue;
        }
        if (b.how == Batch::How::Done || i >= keys.size())
            break;
        if (b.budgetSpent) {
            unread(i);
            break;
        }
        const std::string why = failure_text(b, sandbox);
        // The worker ended before replying for key i, so that resource takes the blame and is
        // passed over; the next batch starts behind it.
        store(i++, nullptr, b.how == Batch::How::Unstarted ? why : "reading it: " + why, false);
        // With no sandbox to be had, the remaining resources get the same reason and no further
        // batch is tried.
        if (b.how == Batch::How::Unstarted) {
            while (i < keys.size())
                store(i++, nullptr, why, false);
            break;
        }
        first = i;
        if (first >= keys.size())
            break;
    }
    // A resource the directory lists twice is one to a host, which finds one
    // of them (the walk's finding names it): listed once, in one language.
    // Names kept cut may differ past the cut: those are all listed.
    std::set<std::tuple<WORD, std::wstring, WORD, std::wstring, WORD>> seen;
    for (const auto &s : stored_) {
        if (!s.type.cut && !s.name.cut &&
            !seen.emplace(s.type.id, s.type.text, s.name.id, s.name.text, s.language).second)
            continue;
        // Only the entry just added is compared, so languages are gathered when they follow one
        // another in the listing.
        if (entries_.empty() || !(entries_.back().type == s.type) ||
            !(entries_.back().name == s.name))
            entries_.push_back({s.type, s.name, {}});
        entries_.back().languages.push_back(s.language);
    }
    auto key = [](const ResourceEntry &e) {
        // False sorts before true, so numbers come before strings: type 2, type 10, then "ABC".
        // The sort is stable, so names alike up to their cut stay in listing order.
        return std::make_tuple(e.type.named(), e.type.id, e.type.text, e.name.named(), e.name.id,
                               e.name.text);
    };
    std::stable_sort(
        entries_.begin(), entries_.end(),
        [&](const ResourceEntry &a, const ResourceEntry &b) { return key(a) < key(b); });
}

// Returns the first match, or null. The pointer leads into stored_ and is good for as long as this
// object lives.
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

// Named resources of the type are left out. The ascending order comes from the constructor's sort,
// and the pointers lead into entries_.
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
    // A record with a problem counts as not found, while a resource of zero bytes without one is
    // found, with size 0.
    if (s == nullptr || !s->problem.empty())
        return std::nullopt;
    return Bytes{s->bytes.data(), static_cast<DWORD>(s->bytes.size())};
}

// The texts stay empty, which is what makes both names numbers to the comparison.
std::optional<Bytes> Resources::find(WORD type, WORD id, WORD language) const {
    ResourceName t, n;
    t.id = type;
    n.id = id;
    return find(t, n, language);
}

} // namespace qxdump
