// What a fuzz target does when the code under test breaks one of its promises: print the
// promise and abort, so libFuzzer keeps the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

inline void Expect(bool kept, const char* promise, std::string_view detail = {}) {
    if (kept) return;
    std::fprintf(stderr, "Broken promise: %s\n%.*s\n", promise, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
