/*
 * Shortens a compiler's type name for use in messages: it is demangled, then cut down to the part
 * after its last outer scope.
 */
#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace brindlow {

std::string PlainTypeName(const std::type_info& type) {
    int status = 0;
    // The buffer comes from malloc, so it is released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string full = status == 0 && demangled ? demangled.get() : type.name();

    // Cut at the last "::" outside template arguments: "a::B<c::D>" -> "B<c::D>".
    std::size_t start = 0;
    // With "a::B<c::D>", start becomes 3; the inner "::" sits at depth 1.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace brindlow
