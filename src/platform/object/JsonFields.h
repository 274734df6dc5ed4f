// Field values to and from JSON: the single mechanism behind Instantiate, asset loading
// and the object-to-JSON utility.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/object/Fields.h"

namespace engine {

using Json = nlohmann::ordered_json;

// How reference fields are written and read.
class RefCodec {
public:
    virtual ~RefCodec() = default;
    virtual Json Encode(const Object* target) = 0;
    // The object a JSON reference names (null for JSON null); throw AssetException when it
    // names nothing acceptable.
    virtual Object* Decode(const Json& value, const RefTarget& target, const std::string& path) = 0;
};

// References written as {"$id": instance id} and read back by instance id.
class InstanceIdRefCodec : public RefCodec {
public:
    Json Encode(const Object* target) override;
    Object* Decode(const Json& value, const RefTarget& target, const std::string& path) override;
};

Json WriteFields(Object& object, RefCodec& refs);
// Members missing from `json` keep their values; members the class lacks are ignored.
// A member of the wrong kind fails with AssetException naming `path` and the member.
void ReadFields(Object& object, const Json& json, RefCodec& refs, const std::string& path);

}  // namespace engine
