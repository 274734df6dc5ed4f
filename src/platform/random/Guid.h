// Random identifiers: version 4 GUIDs from the system's entropy source, so they are unique
// across runs and machines (never reproducible, unlike the seeded generators).
#pragma once

#include <string>

namespace engine {

class Guid {
public:
    // 36 characters: lowercase hex in groups 8-4-4-4-12 joined by hyphens.
    static std::string NewText();
};

}  // namespace engine
