#include "encoders/srgb_profile.h"

#include <cmath>
#include <string_view>

#include <zlib.h>

#include "program/fail.h"

namespace art {
namespace {

// Values as the profile stores them (s15Fixed16 and u16Fixed16). The
// colorants are the profile's own published constants: recomputing them by
// chromatic adaptation lands up to a dozen units away.
struct Xyz {
    int32_t x, y, z;
};
constexpr Xyz d50_illuminant{0xF6D6, 0x10000, 0xD32D};
constexpr Xyz media_white{0xF351, 0x10000, 0x116CC}; // D65, not adapted: as shipped
constexpr Xyz media_black{0, 0, 0};
constexpr Xyz red_colorant{0x6FA2, 0x38F5, 0x0390};
constexpr Xyz green_colorant{0x6299, 0xB785, 0x18DA};
constexpr Xyz blue_colorant{0x24A0, 0x0F84, 0xB6CF};
constexpr Xyz viewing_illuminant{0x13A4FE, 0x145F2E, 0x10CF14};
constexpr Xyz viewing_surround{0x3EDCC, 0x4130B, 0x35C9E};
constexpr Xyz luminance{0x4C0956, 0x500000, 0x571FE7}; // 80 cd/m2
constexpr uint32_t flare_one_percent = 0x28F;
constexpr uint32_t observer_cie1931 = 1, illuminant_d50 = 1, illuminant_d65 = 2;

void put_xyz(Bytes &out, Xyz v) {
    put_be32(out, uint32_t(v.x));
    put_be32(out, uint32_t(v.y));
    put_be32(out, uint32_t(v.z));
}

// Every tag's data starts with its type and four reserved bytes.
Bytes tag_of_type(std::string_view type) {
    Bytes t;
    put_text(t, type);
    put_be32(t, 0);
    return t;
}

Bytes xyz_tag(Xyz v) {
    Bytes t = tag_of_type("XYZ ");
    put_xyz(t, v);
    return t;
}

Bytes text_tag(std::string_view text) {
    Bytes t = tag_of_type("text");
    put_text(t, text);
    t.push_back(0);
    return t;
}

// textDescriptionType: the ASCII text, no Unicode text, and the same text
// again as the Macintosh ScriptCode string in its fixed 67-byte field.
Bytes description_tag(std::string_view text) {
    Bytes t = tag_of_type("desc");
    put_be32(t, uint32_t(text.size() + 1));
    put_text(t, text);
    t.push_back(0);
    put_be32(t, 0); // Unicode language code
    put_be32(t, 0); // Unicode character count
    put_be16(t, 0); // ScriptCode code
    t.push_back(uint8_t(text.size() + 1));
    const size_t field = t.size();
    put_text(t, text);
    t.resize(field + 67, 0);
    return t;
}

Bytes viewing_conditions_tag() {
    Bytes t = tag_of_type("view");
    put_xyz(t, viewing_illuminant);
    put_xyz(t, viewing_surround);
    put_be32(t, illuminant_d50);
    return t;
}

Bytes measurement_tag() {
    Bytes t = tag_of_type("meas");
    put_be32(t, observer_cie1931);
    put_xyz(t, {0, 0, 0}); // backing
    put_be32(t, 0);        // geometry unknown
    put_be32(t, flare_one_percent);
    put_be32(t, illuminant_d65);
    return t;
}

Bytes signature_tag(std::string_view signature) {
    Bytes t = tag_of_type("sig ");
    put_text(t, signature);
    return t;
}

// The IEC 61966-2.1 transfer function, sampled at 1024 points.
Bytes tone_curve_tag() {
    Bytes t = tag_of_type("curv");
    put_be32(t, 1024);
    for (int i = 0; i < 1024; ++i) {
        const double v = i / 1023.0;
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        put_be16(t, uint32_t(std::lround(65535.0 * linear)));
    }
    return t;
}

struct Tag {
    std::string_view signature;
    Bytes body; // empty: shares the body of the tag before it
};

void put_header(Bytes &out, uint32_t size) {
    put_be32(out, size);
    put_text(out, "Lino");     // preferred CMM
    put_be32(out, 0x02100000); // version 2.1.0
    put_text(out, "mntrRGB XYZ ");
    for (uint32_t field : {1998u, 2u, 9u, 6u, 49u, 0u}) // created 1998-02-09 06:49:00
        put_be16(out, field);
    put_text(out, "acspMSFT");
    put_be32(out, 0); // flags
    put_text(out, "IEC sRGB");
    out.resize(out.size() + 8, 0); // device attributes
    put_be32(out, 0);              // perceptual intent
    put_xyz(out, d50_illuminant);
    put_text(out, "HP  ");          // creator
    out.resize(out.size() + 44, 0); // reserved
}

} // namespace

Bytes srgb_iec61966_profile() {
    const Tag tags[] = {
        {"cprt", text_tag("Copyright (c) 1998 Hewlett-Packard Company")},
        {"desc", description_tag("sRGB IEC61966-2.1")},
        {"wtpt", xyz_tag(media_white)},
        {"bkpt", xyz_tag(media_black)},
        {"rXYZ", xyz_tag(red_colorant)},
        {"gXYZ", xyz_tag(green_colorant)},
        {"bXYZ", xyz_tag(blue_colorant)},
        {"dmnd", description_tag("IEC http://www.iec.ch")},
        {"dmdd", description_tag("IEC 61966-2.1 Default RGB colour space - sRGB")},
        {"vued", description_tag("Reference Viewing Condition in IEC61966-2.1")},
        {"view", viewing_conditions_tag()},
        {"lumi", xyz_tag(luminance)},
        {"meas", measurement_tag()},
        {"tech", signature_tag("CRT ")},
        {"rTRC", tone_curve_tag()},
        {"gTRC", {}},
        {"bTRC", {}},
    };
    constexpr size_t header_size = 128, tag_count = std::size(tags);

    Bytes table, data;
    put_be32(table, tag_count);
    uint32_t offset = 0, size = 0;
    for (const Tag &tag : tags) {
        if (!tag.body.empty()) {
            data.resize((data.size() + 3) & ~size_t(3), 0); // tags start on 4-byte boundaries
            offset = uint32_t(header_size + 4 + 12 * tag_count + data.size());
            size = uint32_t(tag.body.size());
            data.insert(data.end(), tag.body.begin(), tag.body.end());
        }
        put_text(table, tag.signature);
        put_be32(table, offset);
        put_be32(table, size);
    }

    Bytes profile;
    put_header(profile, uint32_t(header_size + table.size() + data.size()));
    profile.insert(profile.end(), table.begin(), table.end());
    profile.insert(profile.end(), data.begin(), data.end());

    const uint32_t crc = uint32_t(crc32(0, profile.data(), uInt(profile.size())));
    if (profile.size() != srgb_profile_size || crc != 0x182EA552u)
        fail("banner: sRGB profile is %zu bytes, CRC-32 %08X; expected %zu, 182EA552", profile.size(), crc,
             srgb_profile_size);
    return profile;
}

} // namespace art
