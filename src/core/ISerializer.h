// Key-value access to a persisted record, handed to the participants that keep state in it.
#pragma once

#include <string>
#include <string_view>

#include "core/RecordValue.h"

namespace brindlow {

class ISerializer {
public:
    virtual ~ISerializer() = default;

    // Stores `value` under `key`; a key written again keeps its place in the record.
    template <class T>
    void Write(const std::string& key, const T& value) {
        WriteValue(key, RecordValue::From(value));
    }

    // The value under `key` converted to T (a 32-bit integer or a registered record type),
    // or `defaultValue` when the key is absent. Conversion failures reach the caller.
    template <class T>
    T Read(std::string_view key, const T& defaultValue) {
        const RecordValue* value = FindValue(key);
        if (!value) return defaultValue;
        return value->To<T>(defaultValue);
    }

    virtual void WriteValue(const std::string& key, RecordValue value) = 0;
    // The stored value, or null when the key is absent.
    virtual const RecordValue* FindValue(std::string_view key) = 0;
};

}  // namespace brindlow
