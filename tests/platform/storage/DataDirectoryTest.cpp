/*
 * Checks which folder DefaultDataDirectory picks for given values of XDG_DATA_HOME and HOME. Each
 * table row sets both variables through guard objects, which put the old environment back when the
 * pass ends.
 */
#include "platform/storage/DataDirectory.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

// Sets or unsets one environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied before the variable is changed, because the pointer from getenv may not stay
        // valid after setenv or unsetenv.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirectoryTest, FollowsXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* xdgDataHome;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    // Unset, empty and relative values all fall back to the home folder; only an absolute path is
    // followed.
    const Case cases[] = {
        {"/data/xdg", "/home/player", "/data/xdg/crashgame"},
        {nullptr, "/home/player", "/home/player/.local/share/crashgame"},
        {"", "/home/player", "/home/player/.local/share/crashgame"},
        {"relative/dir", "/home/player", "/home/player/.local/share/crashgame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome ? c.xdgDataHome : "(unset)");
        EnvOverride xdg("XDG_DATA_HOME", c.xdgDataHome);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(DefaultDataDirectory().string(), c.expected);
    }
}

}  // namespace
}  // namespace engine
