// Where the game keeps its data on this machine.
#pragma once

#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/crashgame when that is set to an absolute path, else
// ~/.local/share/crashgame. Not created here; KeyValueStore::OpenFile creates missing
// folders. Throws StorageException when no home folder can be found.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
