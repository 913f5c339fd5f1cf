/*
 * Opens a DLL for inspection and makes calls into it through a worker process. The constructor
 * sets the order: build the path, classify the headers on disk, copy the file, load the copy, give
 * its threads time to fail, then resolve the family's names. What the headers showed is kept to
 * explain a later refusal by the loader. resolve_exports() and calls() both send batches and
 * resume where a worker died, sharing killed_by_thread() to tell a stray thread's fault from the
 * step's own. linger() unloads the module, so it belongs after the last calls().
 */
#include "module.h"

#include <algorithm>
#include <cstring>

#include "text.h"

namespace qxdump {

using namespace protocol;

const char *shape_name(Shape shape) {
    switch (shape) {
    case Shape::Scalar: return "scalar getter";
    case Shape::BitField: return "bit-field helper";
    case Shape::Sized: return "sized-table getter";
    case Shape::Fixed: return "fixed-copy getter";
    }
    return "?";
}

// The header's export list is expanded through a macro, so names and shapes are kept in one place.
// The vector is a function static, built on the first call and not changed after: pointers and
// references to its elements stay valid, which resolve_exports() relies on.
const std::vector<ExportName> &export_names() {
#define QXDUMP_SHAPE_SCALAR Shape::Scalar
#define QXDUMP_SHAPE_BITFIELD Shape::BitField
#define QXDUMP_SHAPE_SIZED Shape::Sized
#define QXDUMP_SHAPE_FIXED Shape::Fixed
#define QXDUMP_EXPORT(ordinal, name, entry, shape) {ordinal, #name, #entry, QXDUMP_SHAPE_##shape},
    static const std::vector<ExportName> names = {QX_TBL07_EXPORTS(QXDUMP_EXPORT)};
#undef QXDUMP_EXPORT
    return names;
}

// A name that is not found gives the first entry, not an error, so a caller that must tell the two
// apart has to compare the name it gets back.
const ExportName &export_named(const char *name) {
    for (const auto &e : export_names())
        if (std::strcmp(e.name, name) == 0)
            return e;
    return export_names().front();
}

std::string last_error_text(DWORD code) {
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, hence the cast,
    // and the text must go back through LocalFree. IGNORE_INSERTS is needed because no insert
    // arguments are passed.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"";
    if (text)
        LocalFree(text);
    // Insert markers stay unfilled; "Bad EXE format for %1" reads better cut.
    if (size_t insert = message.find(L"%1"); insert != std::wstring::npos) {
        message.resize(insert);
        // "Bad EXE format for %1" is first cut to "Bad EXE format for "; dropping the five
        // characters of " for " then leaves "Bad EXE format".
        if (message.size() >= 5 && message.compare(message.size() - 5, 5, L" for ") == 0)
            message.resize(message.size() - 5);
    }
    // System messages end in a full stop and a line break, which would break up the sentence the
    // text is put into.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    std::string result = "error " + decimal(code);
    if (!message.empty())
        result += ": " + utf8(message);
    return result;
}

// Example: /x/y.dll becomes \x\y.dll, then Z:\x\y.dll, and at the end \\?\Z:\x\y.dll. The shown
// form is taken from the untouched text, so messages keep the user's spelling.
UserPath user_path(const std::wstring &argument, const std::wstring &shownAs) {
    UserPath path{shown_path(shownAs.empty() ? argument : shownAs), {}};
    std::wstring windows = argument;
    for (auto &c : windows)
        if (c == L'/')
            c = L'\\';
    if (!argument.empty() && argument[0] == L'/')
        windows = L"Z:" + windows;
    // The first call returns the size needed with the terminator, the second the length without
    // it, so the resize below drops the spare character. If either call fails the length is 0 and
    // the unresolved path is used, without the prefix.
    DWORD length = GetFullPathNameW(windows.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    length = length ? GetFullPathNameW(windows.c_str(), length, full.data(), nullptr) : 0;
    full.resize(length);
    path.windows = full.empty() ? windows : L"\\\\?\\" + full;
    return path;
}

namespace {

std::string list_text(const std::vector<std::string> &names) {
    std::string text;
    for (const auto &n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// The section table and the import directory, read from the file (bounded).
template <typename ReadAt>
void read_layout(const IMAGE_NT_HEADERS32 &nt, LONG at, uint64_t fileSize, ReadAt read_at,
                 FileFacts &facts) {
    const WORD count = nt.FileHeader.NumberOfSections;
    if (count > 96)
        return; // the loader refuses it, and says so
    std::vector<IMAGE_SECTION_HEADER> sections(count);
    // The section table follows the optional header, whose size is taken from the file and not
    // from the structure. The 4 is the PE signature ahead of the file header.
    const LONG table = at + 4 + sizeof(IMAGE_FILE_HEADER) + nt.FileHeader.SizeOfOptionalHeader;
    if (count && !read_at(table, sections.data(), count * sizeof(IMAGE_SECTION_HEADER)))
        return;
    // Raw data past the end of the file is mapped as zeros: the module a
    // host sees is then not the file's.
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto &s = sections[i];
        // The sum is made in 64 bits, since two 32-bit fields could wrap and hide an overrun. A
        // section without raw data is passed over, whatever its offset says. The section's name
        // may fill its 8 bytes with no terminator, hence strnlen.
        if (s.SizeOfRawData && uint64_t(s.PointerToRawData) + s.SizeOfRawData > fileSize)
            facts.findings.push_back(
                "section " + decimal(static_cast<int64_t>(i + 1)) + " (" +
                shown_ansi(std::string(reinterpret_cast<const char *>(s.Name),
                                       strnlen(reinterpret_cast<const char *>(s.Name), 8))) +
                "): its raw data, " + decimal(s.SizeOfRawData) + " bytes from offset " +
                hex(s.PointerToRawData, 8) + ", runs past the end of the " +
                decimal(static_cast<int64_t>(fileSize)) + "-byte file");
    }
    // The larger of the two sizes counts as the section's reach in memory; a VirtualSize of 0 thus
    // falls back to the raw size.
    auto extent = [](const IMAGE_SECTION_HEADER &s) {
        return std::max(s.Misc.VirtualSize, s.SizeOfRawData);
    };
    const DWORD entry = nt.OptionalHeader.AddressOfEntryPoint;
    bool inside = false;
    // One unsigned comparison tests both ends. For a section at 0x1000 with extent 0x500, entry
    // 0x1200 gives 0x200 and is inside; entry 0x0800 wraps to 0xFFFFF800 and is not.
    for (const auto &s : sections)
        inside = inside || (entry - s.VirtualAddress < extent(s));
    // An entry point of 0 is legal: such a DLL has no DllMain.
    if (entry && !inside)
        facts.layoutProblem = "its entry point (RVA " + hex(entry, 8) + ") lies in no section" +
                              (count ? "" : " (it has none)");
    // Just one problem is kept. One with the entry point keeps this loop from starting, and the
    // first overlapping pair ends it.
    for (size_t i = 0; i < sections.size() && facts.layoutProblem.empty(); ++i)
        for (size_t j = i + 1; j < sections.size(); ++j) {
            const auto &a = sections[i], &b = sections[j];
            // The ranges are half open: a section that ends at 0x2000 and one that starts there do
            // not overlap.
            if (a.VirtualAddress < b.VirtualAddress + extent(b) &&
                b.VirtualAddress < a.VirtualAddress + extent(a)) {
                facts.layoutProblem = "sections " + decimal(static_cast<int64_t>(i + 1)) + " and " +
                                      decimal(static_cast<int64_t>(j + 1)) +
                                      " overlap in memory (RVA " + hex(b.VirtualAddress, 8) + ")";
                break;
            }
        }
    // RVA to file offset, through the section that holds it.
    auto offset = [&](DWORD rva, LONG &out) {
        for (const auto &s : sections)
            if (rva - s.VirtualAddress < s.SizeOfRawData) {
                out = static_cast<LONG>(s.PointerToRawData + (rva - s.VirtualAddress));
                return true;
            }
        return false;
    };
    // A data directory exists only when the header's count exceeds its index; a shorter header has
    // no import entry to read.
    if (nt.OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return;
    const DWORD imports =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    LONG where = 0;
    // An import address of 0 means no imports. Otherwise the list ends at a descriptor with no
    // name, at one that cannot be read, or after 64, which bounds a table without a terminator.
    for (DWORD k = 0; imports && k < 64; ++k) {
        IMAGE_IMPORT_DESCRIPTOR d{};
        if (!offset(imports + k * sizeof d, where) || !read_at(where, &d, sizeof d) || d.Name == 0)
            break;
        char name[257] = {};
        // A name that cannot be read costs this one descriptor, not the rest of the list.
        if (!offset(d.Name, where) || !read_at(where, name, 1))
            continue;
        // Read byte by byte because read_at fails on a short read: asking for 256 bytes at once
        // would lose a name close to the end of the file. It stops after the zero byte or at 256
        // characters.
        for (LONG n = 1; n < 256 && name[n - 1] && read_at(where + n, name + n, 1); ++n) {
        }
        name[256] = 0;
        facts.imports.push_back(shown_ansi(name));
    }
}

// Reads the file's headers (no code of it runs), so that a program, a
// 64-bit DLL or another CPU's DLL is named as such rather than reported as
// a bare loader error; and what the loader would trip over or need: an
// entry point outside every section, overlapping sections, the DLLs it
// imports from.
FileFacts classify(const UserPath &path) {
    const std::string &shown = path.shown;
    DWORD attributes = GetFileAttributesW(path.windows.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw Fatal(shown + ": no such file", exitUnusable);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Fatal(shown + ": a folder, not a DLL", exitUnusable);
    // The handle is closed before the header checks below throw, so none of those refusals leaks
    // it.
    HANDLE file = CreateFileW(path.windows.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Fatal(shown + ": cannot read it: " + last_error_text(GetLastError()), exitUnusable);
    // All or nothing: a short read counts as failure, so callers never take a partly filled header
    // for a whole one.
    auto read_at = [&](LONG offset, void *out, DWORD size) {
        DWORD got = 0;
        return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               ReadFile(file, out, size, &got, nullptr) && got == size;
    };
    LARGE_INTEGER fileSize{};
    GetFileSizeEx(file, &fileSize);
    IMAGE_DOS_HEADER dos{};
    // This leading part is laid out alike in 32-bit and 64-bit images, so the machine can be read
    // before the 32-bit header structure is chosen.
    struct {
        DWORD signature;
        IMAGE_FILE_HEADER file;
        WORD magic;
    } nt{};
    bool dosOk = read_at(0, &dos, sizeof dos) && dos.e_magic == IMAGE_DOS_SIGNATURE;
    bool ntOk = dosOk && dos.e_lfanew > 0 && read_at(dos.e_lfanew, &nt, sizeof nt) &&
                nt.signature == IMAGE_NT_SIGNATURE;
    // The facts stay empty unless the file is x86 and its optional header is full size. Reading
    // another layout as IMAGE_NT_HEADERS32 would give meaningless addresses.
    FileFacts facts;
    IMAGE_NT_HEADERS32 headers{};
    if (ntOk && nt.file.Machine == IMAGE_FILE_MACHINE_I386 &&
        nt.file.SizeOfOptionalHeader >= sizeof headers.OptionalHeader &&
        read_at(dos.e_lfanew, &headers, sizeof headers))
        read_layout(headers, dos.e_lfanew, static_cast<uint64_t>(fileSize.QuadPart), read_at,
                    facts);
    CloseHandle(file);
    // This test has to come before the next one: ntOk is false too when the DOS header is bad, and
    // the message would name the wrong header.
    if (!dosOk)
        throw Fatal(shown + ": not a Windows module (no PE image)", exitUnusable);
    if (!ntOk)
        throw Fatal(shown + ": not a Windows module (no PE header)", exitUnusable);
    WORD machine = nt.file.Machine;
    if (machine == IMAGE_FILE_MACHINE_AMD64 || machine == IMAGE_FILE_MACHINE_ARM64 ||
        machine == IMAGE_FILE_MACHINE_IA64)
        throw Fatal(shown + ": a 64-bit module (machine " + hex(machine, 4) +
                        "); modules of this family are 32-bit x86 DLLs",
                    exitUnusable);
    if (machine != IMAGE_FILE_MACHINE_I386)
        throw Fatal(shown + ": built for machine " + hex(machine, 4) + ", not 32-bit x86 (0x014C)",
                    exitUnusable);
    if (!(nt.file.Characteristics & IMAGE_FILE_DLL))
        throw Fatal(shown + ": a program, not a DLL", exitUnusable);
    return facts;
}

// The folder of the private copies: $QXDUMP_TEMP (a Unix path; the wrapper
// names a folder of its own that it removes however the run ends) when it is
// a folder with a short plain path, else Wine's temporary folder.
std::wstring copy_folder() {
    wchar_t given[MAX_PATH];
    const DWORD size = GetEnvironmentVariableW(L"QXDUMP_TEMP", given, MAX_PATH);
    // A size of 0 means the variable is unset or empty. A value too long for the buffer returns
    // the size it needs, which the limit of 200 also turns away; the limit leaves room for the
    // file name within MAX_PATH.
    if (size && size < 200 && given[0] == L'/') {
        std::wstring folder = L"Z:" + std::wstring(given, size);
        for (auto &c : folder)
            if (c == L'/')
                c = L'\\';
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return folder.back() == L'\\' ? folder : folder + L"\\";
    }
    wchar_t folder[MAX_PATH + 1];
    // GetTempPathW ends its result in a backslash, so the caller can append a name directly, as
    // with the folder above. On failure the length is 0 and the copy goes to the current folder.
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder, length);
}

// Process id, counter and tick count together keep the name apart from other copies, of this
// process or another. The caller takes over the file and has to delete it; Module does so through
// copy_.
std::wstring private_copy(const UserPath &path) {
    static LONG counter = 0;
    wchar_t name[64];
    swprintf(name, 64, L"qxdump-%lu-%ld-%llu.dll", GetCurrentProcessId(),
             InterlockedIncrement(&counter), static_cast<unsigned long long>(GetTickCount64()));
    std::wstring copy = copy_folder() + name;
    if (!CopyFileW(path.windows.c_str(), copy.c_str(), FALSE))
        throw Fatal(path.shown + ": cannot copy it for loading: " + last_error_text(GetLastError()),
                    exitUnusable);
    return copy;
}

std::wstring lower(std::wstring s) {
    for (auto &c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}

} // namespace

// The four per-name vectors are sized from the export list and addressed by ordinal minus 1, so
// the list's ordinals must run from 1 to its size.
Module::Module(const std::wstring &argument, const std::wstring &shownAs, DWORD timeoutMs)
    : path_(user_path(argument, shownAs)), present_(export_names().size()),
      rvas_(export_names().size()), ordinals_(export_names().size()),
      forwarders_(export_names().size()) {
    // Comes before the copy and the load, so that a wrong kind of file is refused with a plain
    // reason and no worker is started for it.
    const FileFacts facts = classify(path_);
    findings_ = facts.findings;
    // Stored in the member at once: should a later step throw, copy_ still removes the file, after
    // sandbox_ has been destroyed.
    copy_.path = private_copy(path_);
    sandbox_ = std::make_unique<Sandbox>(copy_.path, timeoutMs);
    const std::string &shown = path_.shown;

    // The module's DllMain runs here, as it does for any host.
    Batch loaded = sandbox_->load();
    switch (loaded.how) {
    case Batch::How::Done: break;
    case Batch::How::Unstarted: throw Fatal(shown + ": " + loaded.why, exitUnusable);
    case Batch::How::Crashed:
        // A layout problem found in the headers explains the crash better than the fault address,
        // so it goes first. After it, a fault in a thread is told apart from one in DllMain
        // itself.
        if (!facts.layoutProblem.empty())
            throw Fatal(shown + ": " + facts.layoutProblem + ", so DllMain cannot run: " +
                            failure_text(loaded, *sandbox_),
                        exitUnusable);
        if (loaded.thread)
            throw Fatal(shown + ": it kills every process that loads it: " +
                            failure_text(loaded, *sandbox_),
                        exitUnusable);
        throw Fatal(shown + ": DllMain: " + failure_text(loaded, *sandbox_), exitUnusable);
    case Batch::How::Ended:
    case Batch::How::TimedOut:
        throw Fatal(shown + ": DllMain " + failure_text(loaded, *sandbox_), exitUnusable);
    }
    // Guards the front() below, which needs at least one result.
    if (loaded.results.empty())
        throw Fatal(shown + ": the worker gave no result for the load", exitUnusable);
    // Threads that DllMain starts get their grace before any call, so that
    // one which faults or ends the process soon after the load is named as
    // what it is (every host that loads the module dies) whatever the timing.
    if (Batch settled = sandbox_->linger(lingerMs); settled.how != Batch::How::Done)
        throw Fatal(shown + ": it kills every process that loads it: " +
                        failure_text(settled, *sandbox_),
                    exitUnusable);
    LoadReply reply = read_load_reply(loaded.results.front());
    if (!reply.loaded) {
        if (reply.error == ERROR_DLL_INIT_FAILED)
            throw Fatal(shown + ": DllMain returned FALSE: the loader refused it (" +
                            last_error_text(reply.error) + ")",
                        exitUnusable);
        std::string why = last_error_text(reply.error);
        // One hint at most is added, the layout before the imports. The import list helps just for
        // ERROR_MOD_NOT_FOUND, where the loader does not say which DLL is missing.
        if (!facts.layoutProblem.empty())
            why += " (" + facts.layoutProblem + ")";
        else if (reply.error == ERROR_MOD_NOT_FOUND && !facts.imports.empty())
            why += " (it imports from " + list_text(facts.imports) + ")";
        throw Fatal(shown + ": the loader refused it: " + why, exitUnusable);
    }
    // The family's modules are pure data: they need no other DLL.
    if (!facts.imports.empty())
        findings_.push_back("the module imports from " + list_text(facts.imports) +
                            ": a module of this family imports nothing");
    // Only the last part of the path is compared, without case, as the loader may spell the folder
    // differently; the copy's unique name makes that enough. Without a separator npos + 1 is 0, so
    // the whole string is the leaf.
    auto leaf = [](const std::wstring &p) { return lower(p.substr(p.find_last_of(L"\\/") + 1)); };
    if (leaf(reply.file) != leaf(copy_.path))
        throw Fatal(shown + ": the loader handed back another module (" + shown_path(reply.file) +
                        ")",
                    exitUnusable);
    resolve_exports(reply);
}

Module::~Module() = default;

// Goes through the export directory for forwarders, asks the worker to resolve the other names,
// then returns to the directory for ordinals and exports outside the family. Findings are added to
// those the headers gave.
void Module::resolve_exports(const LoadReply &reply) {
    // present_ keeps its initial false for the whole family, so callable() refuses each name.
    if (!reply.exportProblem.empty()) {
        findings_.push_back(reply.exportProblem + ": none of the " +
                            decimal(QX_TBL07_EXPORT_COUNT) + " names can be resolved");
        return;
    }
    for (const auto &x : reply.exports)
        for (const auto &e : export_names())
            if (x.named && x.name == e.name && forwarders_[index(e)].empty() &&
                !x.forwarder.empty())
                forwarders_[index(e)] = x.forwarder;
    // A forwarder is not resolved: that would load the DLL it names.
    std::vector<const ExportName *> names;
    for (const auto &e : export_names()) {
        if (forwarders_[index(e)].empty()) {
            names.push_back(&e);
            continue;
        }
        // A forwarded name counts as present with its rva left at 0; callable() keeps it from
        // being called.
        present_[index(e)] = true;
        findings_.push_back(std::string(e.name) + " is forwarded to " +
                            shown_ansi(forwarders_[index(e)]));
    }
    // next is the first name without an answer. If the worker crashes on the fifth of 28 names,
    // four results move next to 4, names[4] gets the finding, and the next request holds the
    // remaining 23.
    for (size_t next = 0; next < names.size();) {
        Writer request(Kind::Resolve);
        request.u32(static_cast<uint32_t>(names.size() - next));
        for (size_t i = next; i < names.size(); ++i)
            request.text(names[i]->name);
        Batch b = sandbox_->run(request);
        for (auto &r : b.results) {
            // Results carry no name: they are matched by position, so they must come in the order
            // of the request.
            const ExportName &e = *names[next++];
            CallReply c = read_call_reply(r);
            present_[index(e)] = c.found != 0;
            rvas_[index(e)] = static_cast<uint32_t>(c.result);
            if (!c.found)
                findings_.push_back(std::string(e.name) + " is not exported");
        }
        // The name being resolved is not to blame, so next stays put and it is asked again.
        // killed_by_thread() throws after repeated kills without progress, which ends the loop.
        if (killed_by_thread(b, b.results.size()))
            continue;
        if (b.how == Batch::How::Done)
            break;
        if (next < names.size())
            findings_.push_back(std::string(names[next++]->name) + ": GetProcAddress " +
                                failure_text(b, *sandbox_));
        // Without a worker another round would fail alike; the names left over stay marked as
        // absent.
        if (b.how == Batch::How::Unstarted)
            break;
    }
    for (const auto &x : reply.exports) {
        bool family = false;
        for (const auto &e : export_names())
            if (x.named && x.name == e.name) {
                family = true;
                // The first entry wins when the directory lists a name twice.
                if (!ordinals_[index(e)])
                    ordinals_[index(e)] = x.ordinal;
            }
        if (!family)
            others_.push_back({x.ordinal, x.named != 0, x.name, x.rva, x.forwarder});
    }
    // A name with no ordinal in the directory is passed over here; its absence has been reported
    // by the lookup.
    for (const auto &e : export_names())
        if (ordinals_[index(e)] && *ordinals_[index(e)] != static_cast<uint32_t>(e.ordinal))
            findings_.push_back(std::string(e.name) + " is exported at ordinal " +
                                decimal(*ordinals_[index(e)]) + "; the family's is " +
                                decimal(e.ordinal));
    // nameTable holds one finding per line, each closed by a newline; an empty string gives none.
    for (size_t at = 0, end; (end = reply.nameTable.find('\n', at)) != std::string::npos;
         at = end + 1)
        findings_.push_back(reply.nameTable.substr(at, end - at));
    if (reply.exportsTruncated)
        findings_.push_back("the export directory lists more than " + decimal(mostOtherExports) +
                            " entries; the rest are not listed");
}

// A worker killed by a thread the module started: named once, and the step
// it cut short is made again in a fresh worker.
bool Module::killed_by_thread(const Batch &b, size_t made) {
    // False hands the batch back to the caller, which then blames the step or stops.
    if (b.how != Batch::How::Crashed || !b.thread)
        return false;
    const std::string why = failure_text(b, *sandbox_);
    if (threadFault_.empty())
        threadFault_ = why;
    // Counts kills in a row without progress; a batch that made something restarts the count at 1,
    // for this kill. With a limit of 3, batches that made 0, 5 and 0 steps count 1, 1, 2 and go
    // on, while 0, 0, 0 reaches 3 and throws. The count carries over from resolving to calls().
    threadKills_ = made ? 1 : threadKills_ + 1;
    if (threadKills_ >= mostThreadKills)
        throw Fatal(path_.shown + ": it kills every process that loads it: " + why, exitUnusable);
    return true;
}

std::vector<std::string> Module::linger() {
    std::vector<std::string> found;
    Batch b = sandbox_->linger(lingerMs);
    // If the wait itself fails, the unload is not tried and this one finding is the result.
    if (b.how != Batch::How::Done) {
        const std::string why = failure_text(b, *sandbox_);
        // A thread's fault reads the same whenever it came.
        if (why != threadFault_)
            found.push_back(b.thread ? why : "after the last call, the module " + why);
        return found;
    }
    b = sandbox_->unload();
    const std::string why = failure_text(b, *sandbox_);
    if (b.thread) {
        // A fault already held in threadFault_ is left out, so the same one is not reported twice.
        if (why != threadFault_)
            found.push_back("on unloading, " + why);
    } else if (b.how == Batch::How::Crashed) {
        found.push_back("DllMain on unloading (DLL_PROCESS_DETACH): " + why);
    } else if (b.how != Batch::How::Done) {
        found.push_back("DllMain on unloading (DLL_PROCESS_DETACH) " + why);
    }
    return found;
}

// Results stand at the index of their request. For requests A, B, A, C where the first A crashes,
// the next batch is B and C; the second A keeps replied false and an empty failure, as it was not
// made.
std::vector<CallResult> Module::calls(const std::vector<CallRequest> &requests) {
    std::vector<CallResult> results(requests.size());
    std::vector<std::string> failed; // names one of whose calls failed: not called again
    int hangs = 0;                    // calls timed out in a row
    size_t next = 0;
    while (next < requests.size()) {
        // Holds indexes into requests, since names that failed are left out: position k in the
        // worker's replies belongs to request batch[k].
        std::vector<size_t> batch;
        for (size_t i = next; i < requests.size(); ++i)
            if (std::find(failed.begin(), failed.end(), requests[i].name) == failed.end())
                batch.push_back(i);
        if (batch.empty())
            break;
        Writer message(Kind::Call);
        message.u32(static_cast<uint32_t>(batch.size()));
        for (size_t i : batch)
            message.u32(static_cast<uint32_t>(requests[i].shape)).text(requests[i].name)
                .u32(requests[i].argument);
        Batch b = sandbox_->run(message);
        size_t k = 0;
        for (; k < b.results.size() && k < batch.size(); ++k) {
            results[batch[k]].replied = true;
            results[batch[k]].replies = read_call_replies(b.results[k]);
        }
        if (killed_by_thread(b, k)) {
            // The whole batch was answered before the thread struck, so there is nothing to
            // repeat.
            if (k >= batch.size())
                break;
            next = batch[k]; // the step it cut short, again
            continue;
        }
        if (b.how == Batch::How::Done || k >= batch.size())
            break;
        const std::string why = failure_text(b, *sandbox_);
        // No worker could be started, so the calls left in this batch share the reason and no new
        // round is tried.
        if (b.how == Batch::How::Unstarted) {
            for (; k < batch.size(); ++k)
                results[batch[k]].failure = why;
            break;
        }
        // k counts the replies, so batch[k] is the call that was running when the worker ended.
        results[batch[k]].failure = why;
        results[batch[k]].phase = b.phase;
        failed.push_back(requests[batch[k]].name);
        next = batch[k] + 1;
        // A crash clears the count, a timeout after k good calls starts it at 1, and one on the
        // first call of a batch adds to it. Three batches that each hang at once give 1, 2, 3 and
        // stop the calls.
        hangs = b.how != Batch::How::TimedOut ? 0 : k ? 1 : hangs + 1;
        if (hangs == mostHangs) {
            size_t skipped = 0;
            // Only calls that would still have been made are marked as skipped. Those of a failed
            // name keep their empty failure, and stopped_ stays empty if nothing was left to skip.
            for (size_t i = next; i < requests.size(); ++i)
                if (std::find(failed.begin(), failed.end(), requests[i].name) == failed.end()) {
                    results[i].skipped = true;
                    results[i].failure = "not called: the module's calls hang";
                    ++skipped;
                }
            if (skipped)
                stopped_ = "the module's calls hang: " + decimal(mostHangs) + " in a row " + why +
                           "; " + decimal(static_cast<int64_t>(skipped)) + " further call" +
                           (skipped > 1 ? "s" : "") + " not made";
            break;
        }
    }
    return results;
}

} // namespace qxdump
