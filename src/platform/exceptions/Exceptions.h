// The failure kinds the game and framework raise. Every engine entry point catches
// std::exception, logs it and goes on; game code lets these propagate to its caller.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Base of every failure the engine layer and the code above it raise on purpose.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // The failure kind's name, as written in log lines ("NullReferenceException").
    virtual const char* Kind() const noexcept { return "Exception"; }
};

#define ENGINE_EXCEPTION(Name)                                                 \
    class Name : public Exception {                                            \
    public:                                                                    \
        explicit Name(const std::string& message) : Exception(message) {}      \
        const char* Kind() const noexcept override { return #Name; }           \
    }

ENGINE_EXCEPTION(NullReferenceException);
// A Ref<T> to a destroyed object was dereferenced.
ENGINE_EXCEPTION(MissingReferenceException);
ENGINE_EXCEPTION(InvalidOperationException);
ENGINE_EXCEPTION(ArgumentException);
ENGINE_EXCEPTION(ArgumentOutOfRangeException);
ENGINE_EXCEPTION(KeyNotFoundException);
ENGINE_EXCEPTION(DuplicateKeyException);
ENGINE_EXCEPTION(InvalidCastException);
ENGINE_EXCEPTION(OverflowException);
ENGINE_EXCEPTION(FormatException);
// Malformed editor data: the message names the file and the JSON path of the bad member.
ENGINE_EXCEPTION(AssetException);
// Storage failures (the key-value store could not read or write).
ENGINE_EXCEPTION(StorageException);

#undef ENGINE_EXCEPTION

// Checked indexing: the out-of-range failure the Parts expect, never undefined behaviour.
template <class Container>
decltype(auto) At(Container& c, long long index) {
    if (index < 0 || static_cast<unsigned long long>(index) >= c.size())
        throw ArgumentOutOfRangeException("Index " + std::to_string(index) +
                                          " is out of range (count " +
                                          std::to_string(c.size()) + ")");
    return c[static_cast<std::size_t>(index)];
}

}  // namespace engine
