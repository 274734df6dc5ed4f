// A participant of a SerializableIdentity: writes its state into the record before it is
// stored and reads it back after it is loaded.
#pragma once

#include "core/ISerializer.h"

namespace brindlow {

class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual void OnSerialize(ISerializer& serializer) = 0;
    virtual void OnDeserialize(ISerializer& serializer) = 0;
};

}  // namespace brindlow
