// A small JSON value and printer. Keys keep their insertion order, so the
// document's layout is stable; containers holding only scalars (and arrays
// of scalars) print on one line, which keeps table rows readable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qxdump::json {

class Value {
public:
    enum class Type { Null, Bool, Integer, String, Array, Object, Lazy };

    Value() = default;
    Value(bool b) : type_(Type::Bool), integer_(b) {}
    Value(int v) : type_(Type::Integer), integer_(v) {}
    Value(unsigned v) : type_(Type::Integer), integer_(v) {}
    Value(long v) : type_(Type::Integer), integer_(v) {}
    Value(unsigned long v) : type_(Type::Integer), integer_(static_cast<int64_t>(v)) {}
    Value(long long v) : type_(Type::Integer), integer_(v) {}
    Value(unsigned long long v) : type_(Type::Integer), integer_(static_cast<int64_t>(v)) {}
    Value(const char *s) : type_(Type::String), string_(s) {}
    Value(std::string s) : type_(Type::String), string_(std::move(s)) {}

    static Value array() { Value v; v.type_ = Type::Array; return v; }
    static Value object() { Value v; v.type_ = Type::Object; return v; }
    // An array of `count` items, each made only as it is printed (a table of
    // a million rows need not be held as values); printed one item a line.
    static Value lazy_array(size_t count, std::function<Value(size_t)> item) {
        Value v;
        v.type_ = Type::Lazy;
        v.integer_ = static_cast<int64_t>(count);
        v.item_ = std::move(item);
        return v;
    }

    Value &push(Value v) { items_.emplace_back(std::string(), std::move(v)); return items_.back().second; }
    Value &set(std::string key, Value v) { items_.emplace_back(std::move(key), std::move(v)); return items_.back().second; }

    std::string dump() const; // the document, ending in a newline
    void print(std::FILE *file) const; // the same, written as it is made

    // Text being made; with a file, written out whenever it grows large.
    struct Sink {
        std::string text;
        std::FILE *file = nullptr;
        Sink &operator+=(char c) { text += c; return *this; }
        Sink &operator+=(const char *s) { text += s; return *this; }
        Sink &operator+=(const std::string &s) { text += s; return spill(); }
        Sink &spill();
    };

private:
    bool scalar() const { return type_ < Type::Array; }
    bool flat() const;
    void write(Sink &out, int indent) const;

    Type type_ = Type::Null;
    int64_t integer_ = 0;
    std::string string_;
    std::vector<std::pair<std::string, Value>> items_;
    std::function<Value(size_t)> item_; // Lazy
};

} // namespace qxdump::json
