/*
 * Builds JSON text by appending to one string, with a single flag, needsComma_, deciding where
 * commas go. Value methods go through BeforeValue, which writes a pending comma and sets the flag;
 * opening a container or writing a key clears it again. The writer does not check the order of
 * calls, so the caller must pair each Begin with its End and follow each Key with one value.
 * Strings pass through AppendJsonString, which escapes or replaces whatever cannot stand as it is,
 * and Value walks a whole tree through the same methods.
 */
#include "platform/json/JsonWriter.h"

#include <cmath>
#include <vector>

#include "platform/exceptions/Exceptions.h"
#include "platform/json/FloatText.h"

namespace engine {
namespace {

void AppendUnicodeEscape(std::string& out, unsigned code) {
    static const char* const kHex = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// The length of the well-formed UTF-8 sequence that starts at `i`, 0 when there is none
// (stray continuation bytes, overlong forms, surrogates, code points past U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
    // char may be signed; without the cast, bytes from 0x80 up could compare as negative.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a smaller second byte would be an overlong form; after 0xED a larger one
        // would encode a surrogate.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise, a smaller second byte after 0xF0 would be overlong, and a larger one after
        // 0xF4 would pass U+10FFFF.
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below: a sequence cut off by the end of the text counts as
    // malformed.
    if (i + length > text.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8SequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Appends to out and leaves what it already holds. The cases that consume several bytes advance i
// by one less than their length, as the loop adds the last step. A malformed sequence is replaced
// byte by byte, so two stray bytes give two replacement characters.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    AppendUnicodeEscape(out, c);
                } else if (c == 0xC2 && i + 1 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) == 0x85) {
                    // NEXT LINE, and below the line and paragraph separators: line breaks
                    // to some JavaScript readers, so they are escaped like control codes.
                    AppendUnicodeEscape(out, 0x85);
                    ++i;
                } else if (c == 0xE2 && i + 2 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                            static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                    AppendUnicodeEscape(out, static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
                    i += 2;
                } else if (c < 0x80) {
                    out += static_cast<char>(c);
                } else if (const std::size_t n = Utf8SequenceAt(text, i); n > 0) {
                    out.append(text.substr(i, n));
                    i += n - 1;
                } else {
                    // Not UTF-8: a JSON text cannot hold the byte, so it is replaced.
                    AppendUnicodeEscape(out, 0xFFFD);
                }
        }
    }
    out += '"';
}

// One flag serves all nesting levels, because a closed container always leaves it set for its
// parent. In [1,{"a":2}] it is set after 1, cleared by the brace, set by the key and cleared again
// after the colon.
void JsonWriter::BeforeValue() {
    if (needsComma_) text_ += ',';
    needsComma_ = true;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    needsComma_ = false;
}

void JsonWriter::EndObject() {
    text_ += '}';
    // The closed object was itself a value, so whatever follows it in the parent needs a comma.
    // This also holds for an empty object, where the flag was still clear.
    needsComma_ = true;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    needsComma_ = false;
}

void JsonWriter::EndArray() {
    text_ += ']';
    needsComma_ = true;
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    AppendJsonString(text_, name);
    text_ += ':';
    // The member's value follows the colon directly; the comma before the member was written ahead
    // of its name.
    needsComma_ = false;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    AppendJsonString(text_, text);
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void JsonWriter::Float(float value) {
    // Handed over before BeforeValue runs, since String calls it too and a second call would write
    // a stray comma.
    if (!std::isfinite(value)) return String(FloatText(value));
    BeforeValue();
    text_ += FloatText(value);
}

void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) return String(DoubleText(value));
    BeforeValue();
    text_ += DoubleText(value);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
}

void JsonWriter::Value(const nlohmann::ordered_json& value) {
    // Iterative, with the open arrays and objects on a heap stack: a value built in code can
    // nest deeper than the call stack would allow.
    using Json = nlohmann::ordered_json;
    using Type = Json::value_t;
    struct Open {
        Json::const_iterator next, end;
        bool object;
    };
    // Each entry holds the next child to write and the end of its container, so the innermost open
    // container is on top.
    std::vector<Open> open;
    const Json* current = &value;
    for (;;) {
        switch (current->type()) {
            case Type::null: Null(); break;
            case Type::boolean: Bool(current->get<bool>()); break;
            case Type::number_integer: Int(current->get<std::int64_t>()); break;
            case Type::number_unsigned: UInt(current->get<std::uint64_t>()); break;
            case Type::number_float: Double(current->get<double>()); break;
            case Type::string: String(current->get_ref<const std::string&>()); break;
            case Type::array:
                BeginArray();
                open.push_back({current->cbegin(), current->cend(), false});
                break;
            case Type::object:
                BeginObject();
                open.push_back({current->cbegin(), current->cend(), true});
                break;
            case Type::binary:
            case Type::discarded:
                // Text written before the throw stays in text_, so the writer then holds an
                // unfinished document.
                throw InvalidOperationException("A JSON value of this kind has no text form");
        }
        current = nullptr;
        // Closes finished containers until one has a child left. For [[1],2], after 1 the inner
        // array is closed and popped, and the outer one supplies 2.
        while (!open.empty() && !current) {
            Open& top = open.back();
            if (top.next == top.end) {
                if (top.object) EndObject();
                else EndArray();
                open.pop_back();
                continue;
            }
            if (top.object) Key(top.next.key());
            current = &*top.next;
            // Stepped past the child before descending into it, so that the container resumes at
            // the following one. top is not used after this, as a later push_back may move the
            // entries.
            ++top.next;
        }
        // Nothing is left open: the root was a single value or has just been closed.
        if (!current) return;
    }
}

}  // namespace engine
