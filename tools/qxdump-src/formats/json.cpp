/*
 * Turns a tree of values into indented JSON text. One recursive writer serves both outputs: a sink
 * without a file gathers the whole text, and one with a file hands it on in pieces as it grows.
 * Lazy arrays are made, written and dropped item by item, so their rows are never all in memory.
 */
#include "formats/json.h"

#include <cstdio>

namespace qxdump::json {

namespace {

void quote(Value::Sink &out, const std::string &text) {
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped as
    // control characters.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c); // UTF-8 passes through
            }
        }
    }
    out += '"';
}

} // namespace

// Decides whether a container goes on one line: {"a": 1, "b": [2, 3]} does, while an object
// inside, even an empty one, or an array two levels down breaks it up. A lazy array passes only
// when empty, since its items go on lines of their own.
bool Value::flat() const {
    for (const auto &[key, item] : items_) {
        if (item.scalar() || (item.type_ == Type::Lazy && item.integer_ == 0))
            continue;
        if (item.type_ != Type::Array)
            return false;
        for (const auto &[k, inner] : item.items_)
            if (!inner.scalar())
                return false;
    }
    return true;
}

void Value::write(Sink &out, int indent) const {
    switch (type_) {
    case Type::Null: out += "null"; return;
    case Type::Bool: out += integer_ ? "true" : "false"; return;
    case Type::Integer: out += std::to_string(integer_); return;
    case Type::String: quote(out, string_); return;
    case Type::Lazy: {
        const std::string inner(static_cast<size_t>(indent + 2), ' ');
        out += '[';
        for (size_t i = 0; i < static_cast<size_t>(integer_); ++i) {
            out += i ? ",\n" : "\n";
            out += inner;
            item_(i).write(out, indent + 2);
        }
        if (integer_)
            out += "\n" + std::string(static_cast<size_t>(indent), ' ');
        out += ']';
        return;
    }
    case Type::Array:
    case Type::Object: break;
    }
    const bool object = type_ == Type::Object;
    const char open = object ? '{' : '[', close = object ? '}' : ']';
    if (items_.empty()) {
        out += open;
        out += close;
        return;
    }
    const bool inlined = flat();
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    out += open;
    for (size_t i = 0; i < items_.size(); ++i) {
        out += i ? (inlined ? ", " : ",\n") : (inlined ? "" : "\n");
        if (!inlined)
            out += inner;
        if (object) {
            quote(out, items_[i].first);
            out += ": ";
        }
        // The deeper indent has no effect inside an inlined container, where nothing nested starts
        // a new line.
        items_[i].second.write(out, indent + 2);
    }
    if (!inlined)
        out += "\n" + std::string(static_cast<size_t>(indent), ' ');
    out += close;
}

Value::Sink &Value::Sink::spill() {
    // Only appending a std::string leads here, so text can pass 64 KiB by whatever characters and
    // literals were added since, such as a long quoted string.
    if (file && text.size() >= (1u << 16)) {
        std::fwrite(text.data(), 1, text.size(), file);
        text.clear();
    }
    return *this;
}

std::string Value::dump() const {
    Sink out;
    write(out, 0);
    return out.text + "\n";
}

void Value::print(std::FILE *file) const {
    Sink out{{}, file};
    write(out, 0);
    out.text += '\n';
    // Whatever was added since the last spill is still in the sink.
    std::fwrite(out.text.data(), 1, out.text.size(), file);
}

} // namespace qxdump::json
