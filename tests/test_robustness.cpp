// The module under the conditions a host creates: the last-error value
// around every call, many threads at once, repeated loading and unloading,
// a load at another base, and its own entry point called directly. The
// answers are compared with the module's own single-threaded answers (the
// transcript), so no table values are needed here.
#include "protocol_exports.h"
#include "pe_file.h"
#include "protocol_stack.h"
#include "protocol_transcript.h"
#include "qxtest.h"

#include <atomic>
#include <thread>

namespace {

using namespace qxprotocol;

// Both values come from the file on disk, since the loader may map the module at another base.
// They stay 0 when the header can't be read, and main() then leaves out the relocated load.
struct FileFacts {
    uintptr_t preferredBase = 0;
    uint32_t imageSize = 0;
};

FileFacts read_file_facts(const std::string &path) {
    FileFacts facts;
    const qxtest::PeFile file = qxtest::read_pe_file(path);
    if (ok(file.nt != nullptr, "%s: no 32-bit PE header (%u bytes read)", path.c_str(),
           static_cast<unsigned>(file.bytes.size()))) {
        facts.preferredBase = file.nt->OptionalHeader.ImageBase;
        facts.imageSize = file.nt->OptionalHeader.SizeOfImage;
    }
    return facts;
}

// An HMODULE is the address at which the image is mapped, so the DOS header lies at offset 0 and
// its e_lfanew is the distance from there to the PE headers. The returned pointer goes into the
// mapped image and dies with it at the final FreeLibrary.
const IMAGE_NT_HEADERS32 *loaded_headers(HMODULE module) {
    const auto *base = reinterpret_cast<const uint8_t *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
}

// No export touches the last-error value, failing calls included.
void test_last_error_untouched(const Procs &procs) {
    DWORD marker = 0xE0DE0000u;
    // Runs one call between SetLastError and GetLastError. The marker grows by one each time, from
    // 0xE0DE0001 for the first check, so the value in a failure message identifies the call.
    // GetLastError comes straight after the call, ahead of ok(), whose own work could change the
    // value.
    auto check = [&](const char *name, const char *call, auto &&invoke) {
        ++marker;
        SetLastError(marker);
        invoke();
        DWORD after = GetLastError();
        ok(after == marker, "%s (%s): last error is %#lx, expected the marker %#lx", name, call,
           after, marker);
    };
    // Room for the largest table and 16 bytes more, so the call declaring N+1 stays inside the
    // buffer even if a getter wrongly accepts that size.
    std::vector<uint8_t> buffer(largest_copy() + 16, 0xCD);
    for (size_t i = 0; i < exportCount; ++i) {
        const ExportCase &e = allExports[i];
        FARPROC proc = procs[i];
        if (!ok(proc != nullptr, "%s does not resolve", e.name))
            continue;
        switch (e.shape) {
        case QX_SHAPE_SCALAR:
            check(e.name, "call", [&] { as<ScalarFn>(proc)(); });
            break;
        case QX_SHAPE_BITFIELD:
            check(e.name, "call", [&] { as<BitFieldFn>(proc)(0xFFFFFFFFu); });
            break;
        case QX_SHAPE_FIXED:
            check(e.name, "copy", [&] { as<FixedFn>(proc)(buffer.data()); });
            check(e.name, "null buffer", [&] { as<FixedFn>(proc)(nullptr); });
            break;
        case QX_SHAPE_SIZED: {
            auto fn = as<SizedFn>(proc);
            uint32_t size = 0;
            int32_t rows = 0;
            check(e.name, "size query", [&] { fn(nullptr, &size, &rows); });
            // size is both input and output, so it is set anew before each copy call; otherwise
            // the declared size would depend on what the getter's previous call left there.
            size = e.size;
            check(e.name, "copy declaring N", [&] { fn(buffer.data(), &size, &rows); });
            size = e.size + 1;
            check(e.name, "copy declaring N+1", [&] { fn(buffer.data(), &size, &rows); });
            check(e.name, "null bufferSize", [&] { fn(buffer.data(), nullptr, &rows); });
            break;
        }
        }
    }
}

// Sixteen threads released together, each calling every export many times;
// every transcript must equal the single-threaded one.
void test_concurrent_calls(const Procs &procs, const Transcript &reference) {
    constexpr int threadCount = 16;
    constexpr int rounds = 300;
    std::atomic<int> waiting{threadCount};
    // Each thread writes only element t of these two arrays, so they need no lock, and join()
    // makes the results visible to the checks that follow.
    int mismatches[threadCount] = {};
    long firstDifference[threadCount] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            // A start gate: waiting falls from 16 to 0 as the threads arrive, and each spins until
            // it no longer reads a positive count, so no thread begins its rounds while others are
            // still being created. yield() lets late threads run when there are fewer cores than
            // threads.
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int round = 0; round < rounds; ++round) {
                long at = first_difference(transcript(procs), reference);
                // first_difference() gives a negative number for equal transcripts, so offset 0
                // counts as a difference. The counter is compared with 0 before it is raised,
                // which stores the offset of the first bad round alone.
                if (at >= 0 && mismatches[t]++ == 0)
                    firstDifference[t] = at;
            }
        });
    for (auto &thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        ok(mismatches[t] == 0,
           "thread %d: %d of %d rounds differ from the single-threaded answers, first at "
           "transcript byte %ld",
           t, mismatches[t], rounds, firstDifference[t]);
}

// The mapped image, headers and every section, as bytes.
std::vector<uint8_t> image_bytes(HMODULE module) {
    const auto *base = reinterpret_cast<const uint8_t *>(module);
    const IMAGE_NT_HEADERS32 *nt = loaded_headers(module);
    // The result is the headers followed by each section's VirtualSize bytes, without the
    // alignment gaps between them. An index into it is therefore not an RVA; image_region() walks
    // the same sizes in the same order to turn it back, and the two must change together.
    std::vector<uint8_t> bytes(base, base + nt->OptionalHeader.SizeOfHeaders);
    for (const auto &section : qxtest::sections(nt)) {
        const uint8_t *start = base + section.VirtualAddress;
        bytes.insert(bytes.end(), start, start + section.Misc.VirtualSize);
    }
    return bytes;
}

// Names the section (or the headers) that holds byte `at` of image_bytes().
std::string image_region(HMODULE module, size_t at) {
    const IMAGE_NT_HEADERS32 *nt = loaded_headers(module);
    // end is where the current region stops in the joined bytes. With headers of 1024 bytes and a
    // first section of 3000, byte 1024 is the first of that section and byte 4024 belongs to the
    // next.
    size_t end = nt->OptionalHeader.SizeOfHeaders;
    if (at < end)
        return "headers";
    for (const auto &section : qxtest::sections(nt)) {
        end += section.Misc.VirtualSize;
        if (at < end)
            return qxtest::section_name(section);
    }
    return "?";
}

// Calls made, whatever they are, must leave the mapped image as it was.
template <typename Calls>
void test_image_unchanged(HMODULE module, const char *load, Calls &&calls) {
    std::vector<uint8_t> before = image_bytes(module);
    calls();
    std::vector<uint8_t> after = image_bytes(module);
    // The loop stops at before.size() when all bytes agree. The message arguments are evaluated
    // even when the check passes, which is why they test at before using it as an index.
    size_t at = 0;
    while (at < before.size() && before[at] == after[at])
        ++at;
    ok(at == before.size(), "%s load: image byte %u (in %s) changed from %02X to %02X", load,
       static_cast<unsigned>(at), at < before.size() ? image_region(module, at).c_str() : "",
       at < before.size() ? before[at] : 0, at < before.size() ? after[at] : 0);
}

// The entry point named by the loaded image's header answers 1 to every
// notification and removes its three arguments itself (stdcall).
void test_entry_point(HMODULE module) {
    const IMAGE_NT_HEADERS32 *nt = loaded_headers(module);
    uint32_t entryRva = nt->OptionalHeader.AddressOfEntryPoint;
    if (!ok(entryRva != 0, "the image has no entry point"))
        return;
    const void *entry = reinterpret_cast<const uint8_t *>(module) + entryRva;
    const struct {
        DWORD reason;
        const char *name;
    } reasons[] = {
        {DLL_PROCESS_ATTACH, "DLL_PROCESS_ATTACH"},
        {DLL_THREAD_ATTACH, "DLL_THREAD_ATTACH"},
        {DLL_THREAD_DETACH, "DLL_THREAD_DETACH"},
        {DLL_PROCESS_DETACH, "DLL_PROCESS_DETACH"},
    };
    for (const auto &r : reasons) {
        // The arguments are the module handle, the reason and a reserved value of 0. Three
        // arguments of 4 bytes each make the 12 bytes that a stdcall function removes on return,
        // where a cdecl function removes none.
        StackedCall call =
            call_with_three_arguments(entry, reinterpret_cast<uintptr_t>(module), r.reason, 0);
        ok(call.result == 1, "entry point with %s returned %d, expected 1", r.name, call.result);
        ok(call.calleePopped == 12, "entry point with %s removed %u bytes, expected 12 (stdcall)",
           r.name, call.calleePopped);
    }
}

// Each cycle must really unload the module and load it afresh.
void test_load_cycles(const std::string &path, const Transcript &reference) {
    constexpr int cycles = 200;
    int failedLoads = 0, mismatches = 0, stillLoaded = 0;
    for (int i = 0; i < cycles; ++i) {
        HMODULE module = LoadLibraryA(path.c_str());
        if (module == nullptr) {
            ++failedLoads;
            continue;
        }
        if (transcript(module) != reference)
            ++mismatches;
        FreeLibrary(module);
        // GetModuleHandleA doesn't raise the reference count, so this probe doesn't itself keep
        // the module loaded. A null answer needs the last reference to be gone, main()'s own
        // included.
        if (GetModuleHandleA(path.c_str()) != nullptr)
            ++stillLoaded;
    }
    ok(failedLoads == 0, "%d of %d loads failed", failedLoads, cycles);
    ok(mismatches == 0, "%d of %d loads answered differently from the first", mismatches, cycles);
    ok(stillLoaded == 0, "%d of %d unloads left the module loaded", stillLoaded, cycles);
}

// With its preferred base taken, the loader must place the module elsewhere
// and apply its relocations; the tables hold no addresses, so every copy
// is the same as at the preferred base.
void test_relocated_load(const std::string &path, const FileFacts &facts,
                         const Transcript &reference) {
    // MEM_RESERVE claims the address range without committing memory, which is enough to keep the
    // loader out of it. The module must be unloaded by now, or its own mapping could occupy the
    // range and make the reservation fail.
    void *reserved = VirtualAlloc(reinterpret_cast<void *>(facts.preferredBase), facts.imageSize,
                                  MEM_RESERVE, PAGE_NOACCESS);
    if (!ok(reserved == reinterpret_cast<void *>(facts.preferredBase),
            "could not reserve the preferred base %#lx (got %p, error %lu)",
            static_cast<unsigned long>(facts.preferredBase), reserved, GetLastError()))
        return;
    HMODULE module = LoadLibraryA(path.c_str());
    if (ok(module != nullptr, "load with the preferred base taken failed (error %lu)",
           GetLastError())) {
        auto base = reinterpret_cast<uintptr_t>(module);
        std::printf("note: preferred base %#lx reserved, module loaded at %#lx\n",
                    static_cast<unsigned long>(facts.preferredBase),
                    static_cast<unsigned long>(base));
        // Two half-open ranges are apart when one ends at or before the start of the other, so a
        // module placed directly beside the reserved range passes.
        ok(base + facts.imageSize <= facts.preferredBase ||
               base >= facts.preferredBase + facts.imageSize,
           "module at %#lx overlaps the reserved range at %#lx", static_cast<unsigned long>(base),
           static_cast<unsigned long>(facts.preferredBase));
        Procs procs = resolve_all(module);
        for (size_t i = 0; i < exportCount; ++i) {
            auto address = reinterpret_cast<uintptr_t>(procs[i]);
            ok(address >= base && address < base + facts.imageSize,
               "relocated %s at %#lx lies outside the image at %#lx", allExports[i].name,
               static_cast<unsigned long>(address), static_cast<unsigned long>(base));
        }
        long at = first_difference(transcript(procs), reference);
        ok(at < 0, "relocated load answers differently, first at transcript byte %ld", at);
        test_image_unchanged(module, "relocated", [&] { transcript(procs); });
        FreeLibrary(module);
    }
    VirtualFree(reserved, 0, MEM_RELEASE);
}

} // namespace

int main(int argc, char **argv) {
    const auto given = qxtest::module_path(argc, argv);
    if (!given)
        return 1;
    const std::string &path = *given;
    const FileFacts facts = read_file_facts(path);

    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", path.c_str(), GetLastError());
        return 1;
    }
    if (reinterpret_cast<uintptr_t>(module) != facts.preferredBase)
        std::printf("note: normal load at %p, preferred base %#lx\n", static_cast<void *>(module),
                    static_cast<unsigned long>(facts.preferredBase));
    const Procs procs = resolve_all(module);
    const Transcript reference = transcript(procs);

    test_last_error_untouched(procs);
    test_image_unchanged(module, "normal", [&] {
        transcript(procs);
        test_last_error_untouched(procs);
        test_entry_point(module);
    });
    test_concurrent_calls(procs, reference);
    // Drops main()'s reference, as the load cycles and the relocated load both need the module
    // unmapped. The addresses in procs are dead from here on, while reference is still compared
    // against.
    FreeLibrary(module);

    test_load_cycles(path, reference);
    if (facts.preferredBase != 0)
        test_relocated_load(path, facts, reference);
    return qxtest::finish("robustness");
}
