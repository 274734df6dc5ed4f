/*
 * Picks the game's data folder from XDG_DATA_HOME, else HOME, else the user's passwd entry; an
 * unset, empty or relative value passes to the next source.
 */
#include "platform/storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/exceptions/Exceptions.h"

namespace engine {

namespace {
constexpr const char* kGameFolder = "crashgame";

// A relative XDG value is to be ignored, as if unset.
bool IsUsable(const char* value) {
    return value != nullptr && value[0] != '\0' && std::filesystem::path(value).is_absolute();
}

std::filesystem::path HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (IsUsable(home)) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it knows no limit; 16384 bytes are used then.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are tested. The texts point into
    // `buffer`, so the path is built before it goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsUsable(found->pw_dir))
        return found->pw_dir;
    throw StorageException("No home folder: set HOME or XDG_DATA_HOME");
}
}  // namespace

std::filesystem::path DefaultDataDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsUsable(dataHome)) return std::filesystem::path(dataHome) / kGameFolder;
    return HomeDirectory() / ".local" / "share" / kGameFolder;
}

}  // namespace engine
