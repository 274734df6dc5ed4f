// Writes every level signal to the log as it is raised, so a headless run shows the level
// loop ("Level signal OnLevelLoad: Level 0").
#pragma once

namespace app {
// Subscribes before the first scene (when "Level Signals" exists).
void RegisterLevelTrace();
}
