// Event payload records and their JSON form. A payload lists its public fields once,
// in declaration order:
//
//     template <class V> void Members(V&& v) const { v("levelID", levelID); }
//
// and that one list gives the compact JSON object the event stream receives ({"levelID":"41"}:
// texts escaped, an absent text null, numbers in the engine's float text form), the record's
// text form and its hash. Records also compare by value (operator== = default).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/json/FloatText.h"
#include "platform/json/JsonWriter.h"

namespace quilo {

// A text field that may be absent (written null).
using Text = std::optional<std::string>;

namespace detail {

struct PayloadJson {
    engine::JsonWriter& w;
    void operator()(const char* name, const Text& v) const {
        w.Key(name);
        if (v) w.String(*v);
        else w.Null();
    }
    void operator()(const char* name, double v) const {
        w.Key(name);
        w.Double(v);
    }
};

struct PayloadText {
    std::string& out;
    bool first = true;
    void operator()(const char* name, const Text& v) {
        Separator();
        out += std::string(name) + " = " + (v ? *v : std::string());
    }
    void operator()(const char* name, double v) {
        Separator();
        out += std::string(name) + " = " + engine::DoubleText(v);
    }
    void Separator() {
        if (!first) out += ", ";
        first = false;
    }
};

struct PayloadHash {
    std::size_t& h;
    void Mix(std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
    void operator()(const char*, const Text& v) { Mix(v ? std::hash<std::string>{}(*v) : 0); }
    void operator()(const char*, double v) { Mix(std::hash<double>{}(v)); }
};

}  // namespace detail

// The record as one compact JSON object of its fields in declaration order, written over
// what `out` held, in its storage.
template <class Record>
void WritePayloadJson(std::string& out, const Record& record) {
    engine::JsonWriter w(std::move(out));
    w.BeginObject();
    record.Members(detail::PayloadJson{w});
    w.EndObject();
    out = w.Take();
}

template <class Record>
std::string PayloadToJson(const Record& record) {
    std::string out;
    WritePayloadJson(out, record);
    return out;
}

// "Data { levelID = 41 }"
template <class Record>
std::string PayloadToString(const char* recordName, const Record& record) {
    std::string out = std::string(recordName) + " { ";
    detail::PayloadText text{out};
    record.Members(text);
    out += " }";
    return out;
}

template <class Record>
std::size_t PayloadHashCode(const Record& record) {
    std::size_t h = std::hash<std::string>{}(typeid(Record).name());
    detail::PayloadHash hash{h};
    record.Members(hash);
    return h;
}

}  // namespace quilo
