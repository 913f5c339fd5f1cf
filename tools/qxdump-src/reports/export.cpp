#include "reports/export.h"

#include <windows.h>

#include <map>
#include <memory>
#include <new>

#include "common/text.h"
#include "formats/json.h"
#include "formats/png.h"
#include "formats/validate.h"
#include "reports/output.h"
#include "reports/report_json.h"
#include "session/gdi.h"

namespace qxdump {

using json::Value;

namespace {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A bitmap's pixels as 32-bit top-down BGRA, converted to RGBA.
bool read_pixels(HDC dc, HBITMAP bitmap, uint32_t width, uint32_t height,
                 std::vector<uint8_t> &rgba) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    if (gdi::functions().GetDIBits(dc, bitmap, 0, height, rgba.data(), &info, DIB_RGB_COLORS) !=
        static_cast<int>(height))
        return false;
    for (size_t i = 0; i < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    return true;
}

// As a host's LoadImage would: a DIB section the picture is set into by GDI
// (which decodes RLE), here a 32-bit top-down one that is read back.
bool decode_bitmap(HDC dc, const Bytes &bytes, const DibHeader &dib, const DibLayout &layout,
                   Picture &picture) {
    picture.width = static_cast<uint32_t>(dib.width);
    picture.height = static_cast<uint32_t>(dib.height < 0 ? -dib.height : dib.height);
    BITMAPINFO target{};
    target.bmiHeader.biSize = sizeof target.bmiHeader;
    target.bmiHeader.biWidth = dib.width;
    target.bmiHeader.biHeight = -static_cast<LONG>(picture.height);
    target.bmiHeader.biPlanes = 1;
    target.bmiHeader.biBitCount = 32;
    target.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP section =
        gdi::functions().CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr)
        return false;
    const auto *info = reinterpret_cast<const BITMAPINFO *>(bytes.data);
    bool ok = gdi::functions().SetDIBits(dc, section, 0, picture.height, bytes.data + layout.pixels,
                                         info, DIB_RGB_COLORS) == static_cast<int>(picture.height);
    ok = ok && read_pixels(dc, section, picture.width, picture.height, picture.rgba);
    gdi::functions().DeleteObject(section);
    // Only a 32-bit DIB stores alpha; GDI leaves that byte 0 for the rest.
    if (dib.bitCount != 32)
        for (size_t i = 3; i < picture.rgba.size(); i += 4)
            picture.rgba[i] = 255;
    return ok;
}

bool decode_icon(HDC dc, const Bytes &bytes, const DibHeader &dib, Picture &picture) {
    HICON icon = gdi::functions().CreateIconFromResourceEx(
        const_cast<PBYTE>(bytes.data), bytes.size, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
    if (icon == nullptr)
        return false;
    ICONINFO info{};
    bool ok = gdi::functions().GetIconInfo(icon, &info) != 0;
    BITMAP mask{};
    if (ok)
        gdi::functions().GetObjectW(info.hbmMask, sizeof mask, &mask);
    const bool monochrome = ok && info.hbmColor == nullptr;
    picture.width = static_cast<uint32_t>(mask.bmWidth);
    picture.height = static_cast<uint32_t>(monochrome ? mask.bmHeight / 2 : mask.bmHeight);
    std::vector<uint8_t> andMask, colour;
    if (ok) {
        // A monochrome icon keeps its AND mask above its XOR image.
        ok = read_pixels(dc, info.hbmMask, picture.width,
                         monochrome ? picture.height * 2 : picture.height, andMask);
        if (ok && monochrome)
            colour.assign(andMask.begin() + static_cast<ptrdiff_t>(andMask.size() / 2),
                          andMask.end());
        else if (ok)
            ok = read_pixels(dc, info.hbmColor, picture.width, picture.height, colour);
    }
    if (ok) {
        picture.rgba = colour;
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            bool transparent = andMask[i] != 0; // mask bit 1 reads back white
            if (dib.bitCount != 32)
                picture.rgba[i + 3] = transparent ? 0 : 255;
        }
    }
    if (info.hbmColor)
        gdi::functions().DeleteObject(info.hbmColor);
    if (info.hbmMask)
        gdi::functions().DeleteObject(info.hbmMask);
    gdi::functions().DestroyIcon(icon);
    return ok;
}

// Pictures are held to largestPicture pixels before they get here; memory
// running out anyway fails the one picture, not the export.
template <typename Decode> bool decoded(Decode decode) {
    try {
        return decode();
    } catch (const std::bad_alloc &) {
        return false;
    }
}

std::string reason(DWORD code) {
    switch (code) {
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_WRITE_PROTECT: return "read-only file system";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no space left";
    case ERROR_PATH_NOT_FOUND: return "a folder on the way does not exist";
    case ERROR_INVALID_NAME: return "a name Windows cannot use (create the folder first)";
    }
    return last_error_text(code);
}

// Like mkdir without -p: the folder itself may be created, its parent must
// exist, so that a mistyped path does not silently grow a tree.
void make_folder(const UserPath &folder, bool readOnly) {
    DWORD attributes = GetFileAttributesW(folder.windows.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Fatal("cannot export to " + folder.shown + ": it is a file", exitUnusable);
    if (readOnly)
        throw Fatal("cannot export to " + folder.shown + ": read-only file system", exitUnusable);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return;
    if (CreateDirectoryW(folder.windows.c_str(), nullptr))
        return;
    DWORD code = GetLastError();
    if (code == ERROR_PATH_NOT_FOUND)
        throw Fatal("cannot export to " + folder.shown +
                        ": its parent folder does not exist (--export creates only the last "
                        "folder of the path)",
                    exitUnusable);
    // A device, a dangling link: something Windows does not see as a file.
    if (code == ERROR_ALREADY_EXISTS)
        throw Fatal("cannot export to " + folder.shown + ": it is not a folder", exitUnusable);
    throw Fatal("cannot create folder " + folder.shown + ": " + reason(code), exitUnusable);
}

// What the wrapper saw in the folder: for each entry an output may be
// named as, its Unix type, keyed by the name in lower case (Wine matches
// names regardless of case). Wine sees a link to a file as that file and
// a dangling link as nothing, so only this tells them.
struct Entry {
    std::string name, kind; // the name as it is in the folder
};
using Entries = std::map<std::string, Entry>;

std::string lower(std::string text) {
    for (auto &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string kind_of(char type) {
    switch (type) {
    case 'f': return "a file";
    case 'd': return "a folder";
    case 'l': return "a symbolic link";
    case 'p': return "a FIFO";
    case 's': return "a socket";
    case 'b':
    case 'c': return "a device";
    }
    return "not a regular file";
}

// The wrapper's list: records of a type letter and a name, each ended by
// NUL (find -printf '%y%f\0'). Bounded: the wrapper lists only names of the
// outputs' forms, at most a few hundred thousand.
Entries read_entries(const std::wstring &argument) {
    Entries entries;
    if (argument.empty())
        return entries;
    const UserPath path = user_path(argument);
    HANDLE file = CreateFileW(path.windows.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return entries;
    constexpr DWORD most = 16u << 20;
    std::string text(most, '\0');
    DWORD size = 0;
    bool ok = ReadFile(file, text.data(), most, &size, nullptr);
    CloseHandle(file);
    if (!ok)
        return entries;
    text.resize(size);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            break;
        if (end > at + 1)
            entries.emplace(lower(text.substr(at + 1, end - at - 1)),
                            Entry{text.substr(at + 1, end - at - 1), kind_of(text[at])});
        at = end + 1;
    }
    return entries;
}

// What stands at an output's path (its name there, which Wine matches
// regardless of case, and what it is), or an empty kind when nothing
// Windows or the wrapper can see does.
Entry taken(const std::wstring &path, const std::string &name, const Entries &entries) {
    auto listed = entries.find(lower(name));
    if (listed != entries.end())
        return listed->second;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        // A FIFO, socket or device: Wine gives no attributes for it.
        return {name, code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                          ? ""
                          : "not a regular file"};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {name, attributes & FILE_ATTRIBUTE_REPARSE_POINT ? "a symbolic link" : "a folder"};
    return {name, "a file"};
}

std::string refusal(const std::string &shown, const std::string &kind, size_t more = 0) {
    return shown + " already exists (" + kind + ")" +
           (more == 1 ? ", as does 1 other name it would write"
            : more     ? ", as do " + decimal(static_cast<int64_t>(more)) +
                         " other names it would write"
                       : "") +
           ": qxdump writes only files it creates (export into a new or an empty folder)";
}

// Every output is created new, never opened over what is there: under
// Wine CREATE_NEW is O_CREAT|O_EXCL, which refuses a file, a link
// (dangling too), a FIFO or a device of that name alike. The names were
// checked before anything was written; this also holds when something
// appears there while the export runs.
HANDLE create_new(const std::wstring &path, const std::string &name, const std::string &shown,
                  const Entries &entries, DWORD share) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return file;
    DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
        // Seen by neither: a dangling link that appeared after the wrapper looked.
        std::string kind = taken(path, name, entries).kind;
        throw Fatal(refusal(shown, kind.empty() ? "a symbolic link to nothing" : kind),
                    exitUnusable);
    }
    throw Fatal("cannot write " + shown + ": " + reason(code), exitUnusable);
}

void write_all(HANDLE file, const std::string &shown, const void *data, size_t size) {
    DWORD written = 0;
    bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) &&
              written == size;
    DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok)
        throw Fatal("cannot write " + shown + ": " + reason(code), exitUnusable);
}

// Only named resources are left out silently; broken ones are counted.
template <typename Info> bool exportable(const Info &info) {
    return !info.entry->name.named() && info.problem.empty();
}

// Reports progress once a second, but only once the work has taken two.
class Progress {
public:
    Progress(size_t total) : total_(total), start_(GetTickCount64()), last_(start_) {}
    void step(size_t done) {
        ULONGLONG now = GetTickCount64();
        if (now - start_ >= 2000 && now - last_ >= 1000) {
            last_ = now;
            progress("qxdump: exported " + decimal(static_cast<int64_t>(done)) + " of " +
                decimal(static_cast<int64_t>(total_)) + " pictures\n");
        }
    }

private:
    size_t total_;
    ULONGLONG start_, last_;
};

} // namespace

int export_pictures(const Inspection &in, const Resources &resources, const std::wstring &argument,
                    const std::wstring &shownAs, bool readOnly, const std::wstring &entriesFile) {
    auto trimmed = [](std::wstring path) {
        while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
            path.pop_back();
        return path;
    };
    const UserPath folder = user_path(trimmed(argument), trimmed(shownAs));
    make_folder(folder, readOnly);
    // Files are named the way the user named the folder.
    const std::string separator = folder.shown.find('\\') != std::string::npos ? "\\" : "/";
    auto path_of = [&](const std::string &name) { return folder.windows + L"\\" + widen(name); };
    auto shown_of = [&](const std::string &name) { return folder.shown + separator + name; };
    const Entries entries = read_entries(entriesFile);

    // Every name the export may write is free before anything is written,
    // so that a refusal leaves the folder as it was.
    std::vector<std::string> names;
    auto plan = [&](const char *kind, const auto &infos, auto wanted) {
        for (const auto &info : infos)
            if (exportable(info) && wanted(info))
                names.push_back(std::string(kind) + "-" + decimal(info.entry->name.id) + ".png");
    };
    plan("bitmap", in.bitmaps, [](const auto &) { return true; });
    plan("icon", in.icons, [](const auto &) { return true; });
    plan("rcdata", in.rcdata, [](const RcdataInfo &r) { return r.png.valid; });
    names.push_back("index.json");
    Entry first;
    size_t more = 0;
    for (const auto &name : names) {
        Entry there = taken(path_of(name), name, entries);
        if (there.kind.empty())
            continue;
        if (first.kind.empty())
            first = there;
        else
            ++more;
    }
    if (!first.kind.empty())
        throw Fatal(refusal(shown_of(first.name), first.kind, more), exitUnusable);

    // The folder is writable before the export is announced: the index,
    // written last, is created first and held open.
    const std::string indexShown = shown_of("index.json");
    std::unique_ptr<void, decltype(&CloseHandle)> indexFile(
        create_new(path_of("index.json"), "index.json", indexShown, entries, FILE_SHARE_READ),
        &CloseHandle);
    const size_t total = in.bitmaps.size() + in.icons.size() + in.rcdata.size();
    progress("qxdump: exporting " + decimal(static_cast<int64_t>(total)) + " pictures to " +
             folder.shown + "\n");
    Progress steps(total);
    HDC dc = gdi::functions().CreateCompatibleDC(nullptr);
    Value files = Value::array();
    size_t done = 0, written = 0;
    int failures = 0;
    // Writes <kind>-<id>.png and gives its index entry as far as the
    // picture's size; each kind adds its own fields after these.
    auto save = [&](const char *kind, WORD id, const std::vector<uint8_t> &png, uint32_t width,
                    uint32_t height) {
        const std::string name = std::string(kind) + "-" + decimal(id) + ".png";
        write_all(create_new(path_of(name), name, shown_of(name), entries, 0), shown_of(name),
                  png.data(), png.size());
        ++written;
        Value o = Value::object();
        o.set("file", name);
        o.set("kind", kind);
        o.set("id", static_cast<unsigned>(id));
        o.set("width", width);
        o.set("height", height);
        return o;
    };
    auto save_picture = [&](const char *kind, WORD id, const Picture &picture) {
        return save(kind, id, encode_png(picture.width, picture.height, picture.rgba),
                    picture.width, picture.height);
    };
    auto failed = [&](const std::string &what) {
        err("qxdump: cannot decode " + what + "\n");
        ++failures;
    };
    size_t broken = 0;

    for (const auto &b : in.bitmaps) {
        steps.step(done++);
        if (b.entry->name.named())
            continue;
        if (!b.problem.empty()) {
            ++broken;
            continue;
        }
        WORD id = b.entry->name.id;
        auto bytes = resources.find(2, id, b.entry->language());
        DibLayout layout;
        validate_bitmap(*bytes, layout);
        Picture picture;
        if (!decoded([&] { return decode_bitmap(dc, *bytes, b.dib, layout, picture); })) {
            failed("bitmap " + decimal(id));
            continue;
        }
        Value o = save_picture("bitmap", id, picture);
        o.set("bitCount", static_cast<unsigned>(b.dib.bitCount));
        o.set("compression", b.dib.compression);
        files.push(std::move(o));
    }

    for (const auto &i : in.icons) {
        steps.step(done++);
        if (i.entry->name.named())
            continue;
        if (!i.problem.empty()) {
            ++broken;
            continue;
        }
        WORD id = i.entry->name.id;
        auto bytes = resources.find(3, id, i.entry->language());
        Picture picture;
        if (!bytes || !decoded([&] { return decode_icon(dc, *bytes, i.dib, picture); })) {
            failed("icon image " + decimal(id));
            continue;
        }
        Value o = save_picture("icon", id, picture);
        o.set("bitCount", static_cast<unsigned>(i.dib.bitCount));
        Value groups = Value::array();
        for (unsigned g : i.groups)
            groups.push(g);
        o.set("groups", std::move(groups));
        files.push(std::move(o));
    }

    for (const auto &r : in.rcdata) {
        steps.step(done++);
        if (r.entry->name.named() || !r.png.valid)
            continue; // only PNG data is a picture
        if (!r.problem.empty()) {
            ++broken;
            continue;
        }
        WORD id = r.entry->name.id;
        auto bytes = resources.find(10, id, r.entry->language());
        // Stored PNG data is written as it is.
        Value o = save("rcdata", id, std::vector<uint8_t>(bytes->data, bytes->data + bytes->size),
                       r.png.width, r.png.height);
        o.set("bitDepth", static_cast<unsigned>(r.png.bitDepth));
        o.set("colorType", static_cast<unsigned>(r.png.colorType));
        files.push(std::move(o));
    }
    gdi::functions().DeleteDC(dc);

    Value groups = Value::array();
    for (const auto &g : in.groups) {
        Value o = Value::object();
        o.set("id", static_cast<unsigned>(g.entry->name.id));
        Value images = Value::array();
        for (const auto &e : g.group.entries)
            images.push(static_cast<unsigned>(e.id));
        o.set("images", std::move(images));
        groups.push(std::move(o));
    }
    Value index = Value::object();
    index.set("schema", jsonSchema);
    index.set("module", in.path);
    index.set("files", std::move(files));
    index.set("iconGroups", std::move(groups));
    std::string text = index.dump();
    write_all(indexFile.release(), indexShown, text.data(), text.size());
    progress(
        "qxdump: wrote " + decimal(static_cast<int64_t>(written)) + " pictures and index.json to " +
        folder.shown +
        (broken ? " (" + decimal(static_cast<int64_t>(broken)) + " broken, not exported)" : "") +
        "\n");
    return failures ? exitProblems : 0;
}

} // namespace qxdump
