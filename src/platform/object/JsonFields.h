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
// A member of the wrong kind fails with AssetException naming `path` and the member, and so
// does a number its field cannot hold (1e39 for a float, 2^63 for a 64-bit integer). A null
// text reads as the empty text.
void ReadFields(Object& object, const Json& json, RefCodec& refs, const std::string& path);

// `j` as a 32-bit float; AssetException naming `where` when it is not a number or does not
// fit one (1e39 would otherwise become infinity).
float FloatFromJson(const Json& j, const std::string& where);

}  // namespace engine
