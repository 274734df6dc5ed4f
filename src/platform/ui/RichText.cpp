/*
 * Splits a string with colour tags into runs of text that each have one colour. ParseRichText
 * works in three passes: it cuts the text into tokens, pairs closing tags with opening ones, then
 * walks the tokens with a stack of colours. Pairing has to finish before colouring, because an
 * opening tag is known to be a tag and not plain text only once its closing tag is found.
 * ParseTagColor decides in the first pass whether a colour value is valid.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

struct NamedColor {
    const char* name;
    unsigned rgb;
};

constexpr std::array<NamedColor, 22> kNames{{
    {"aqua", 0x00ffff},     {"black", 0x000000},  {"blue", 0x0000ff},     {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},     {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},   {"magenta", 0xff00ff},
    {"maroon", 0x800000},   {"navy", 0x000080},   {"olive", 0x808000},    {"orange", 0xffa500},
    {"purple", 0x800080},   {"red", 0xff0000},    {"silver", 0xc0c0c0},   {"teal", 0x008080},
    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values other than EOF, which a
    // plain char can hold for non-ASCII bytes.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color FromBytes(unsigned r, unsigned g, unsigned b, unsigned a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

struct Token {
    enum class Kind { Text, Open, Close } kind;
    // A view into the caller's text, tag brackets included, so that an unpaired tag can be shown
    // exactly as written. It is valid only while that text lives; the runs copy it.
    std::string_view raw;
    Color color;
    bool matched = false;
};

}  // namespace

bool ParseTagColor(std::string_view value, Color& out) {
    // Quotes are removed only as a pair; the size check keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 255, so the six-digit form is opaque. For #ff8000 the pairs give 255, 8
        // * 16 + 0 = 128, and 0.
        unsigned bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = static_cast<unsigned>(hi * 16 + lo);
        }
        // out is written only once all digits have passed, so a failed parse leaves it as it was.
        out = FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    for (const NamedColor& n : kNames)
        if (EqualsIgnoreCase(value, n.name)) {
            out = FromBytes((n.rgb >> 16) & 0xffu, (n.rgb >> 8) & 0xffu, n.rgb & 0xffu, 255);
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor) {
    // 1. Split into plain text and colour tags.
    std::vector<Token> tokens;
    std::size_t i = 0, plainStart = 0;
    auto flushPlain = [&](std::size_t end) {
        if (end > plainStart) tokens.push_back({Token::Kind::Text, text.substr(plainStart, end - plainStart), {}});
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        // With no '>' left no further tag can end, so the rest goes out as plain text in the last
        // flush.
        if (close == std::string_view::npos) break;
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        const std::string_view raw = text.substr(i, close - i + 1);
        Color c;
        if (StartsWithIgnoreCase(inner, "color=") && ParseTagColor(inner.substr(6), c)) {
            flushPlain(i);
            tokens.push_back({Token::Kind::Open, raw, c});
            plainStart = close + 1;
        } else if (EqualsIgnoreCase(inner, "/color")) {
            flushPlain(i);
            tokens.push_back({Token::Kind::Close, raw, {}});
            plainStart = close + 1;
        }
        // For an unrecognised tag plainStart has not moved, so its characters stay part of the
        // pending plain text.
        i = close + 1;
    }
    flushPlain(text.size());

    // 2. Pair closing tags with the innermost open tag; unpaired tags stay text.
    std::vector<std::size_t> open;
    // In "<color=red>a<color=blue>b</color>" the closing tag pairs with blue. Red stays unmatched,
    // so the result is "<color=red>a" in the base colour and "b" in blue.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind == Token::Kind::Open) {
            open.push_back(k);
        } else if (tokens[k].kind == Token::Kind::Close && !open.empty()) {
            tokens[open.back()].matched = true;
            tokens[k].matched = true;
            open.pop_back();
        }
    }

    // 3. Colour the text.
    std::vector<TextRun> runs;
    std::vector<Color> colors{baseColor};
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        // Merging by colour joins text across tags that change nothing, and joins an unpaired tag
        // to the text beside it.
        if (!runs.empty() && runs.back().color == colors.back()) runs.back().text.append(s);
        else runs.push_back({std::string(s), colors.back()});
    };
    // Each matched closing tag follows its matched opening tag, so a pop removes a pushed colour
    // and the base colour stays at the bottom of the stack.
    for (const Token& t : tokens) {
        if (t.kind == Token::Kind::Text || !t.matched) append(t.raw);
        else if (t.kind == Token::Kind::Open) colors.push_back(t.color);
        else colors.pop_back();
    }
    return runs;
}

}  // namespace engine
