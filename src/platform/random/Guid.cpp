/*
 * Draws 16 random bytes, stamps the version and variant bits over them, and writes them as
 * hyphenated hex.
 */
#include "platform/random/Guid.h"

#include <array>
#include <cstdint>
#include <random>

namespace engine {

std::string Guid::NewText() {
    // One source per thread, because concurrent calls on a shared random_device are not
    // synchronised.
    thread_local std::random_device entropy;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = entropy();
        for (std::size_t b = 0; b < 4; ++b)
            bytes[i + b] = static_cast<std::uint8_t>(word >> (8u * b));
    }
    // Version 4 in the high nibble of byte 6, the RFC 4122 variant (binary 10) in byte 8.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0Fu) | 0x40u);
    // 0xFF becomes 0xBF, so the fourth group starts with 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3Fu) | 0x80u);

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Counted in bytes, two digits each: 32 digits and 4 hyphens fill the 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4u]);
        text.push_back(kHex[bytes[i] & 0x0Fu]);
    }
    return text;
}

}  // namespace engine
