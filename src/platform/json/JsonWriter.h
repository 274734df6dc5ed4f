// Compact JSON text writer shared by every producer of JSON text (saved records, event
// payloads): no white space between tokens, strings escaped the standard way (bytes that are
// not UTF-8 replaced), floats in the one float text form (FloatText.h). Commas are placed by
// the writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

class JsonWriter {
public:
    JsonWriter() = default;
    // Writes into `room`'s storage, emptied first: a writer made for each text and handed
    // back its storage through Take() allocates nothing once that storage has grown.
    explicit JsonWriter(std::string room) : text_(std::move(room)) { text_.clear(); }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Member name inside an object; the next call writes its value.
    void Key(std::string_view name);

    void String(std::string_view text);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    // Non-finite values are written as the strings "NaN", "Infinity", "-Infinity".
    void Float(float value);
    void Double(double value);
    void Bool(bool value);
    void Null();
    // A parsed JSON value written back as it was read (member order kept).
    void Value(const nlohmann::ordered_json& value);

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    void BeforeValue();

    std::string text_;
    bool needsComma_ = false;
};

// `text` as a JSON string literal, quotes included. Each byte that is not part of well-formed
// UTF-8 is written as U+FFFD, so the result is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

// Whether `text` is well-formed UTF-8, as every text inside JSON must be.
bool IsValidUtf8(std::string_view text);

}  // namespace engine
