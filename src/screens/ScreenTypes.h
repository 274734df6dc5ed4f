// Registration of the concrete screens: their types, for the editor data that names them, and
// the handlers their templates' buttons (and the main menu's delayed start) call by name.
#pragma once

namespace game {

// DefaultLoadingUI, DefaultMainMenuUI, DefaultInGameUI, DefaultSuspendUI, DefaultSuccessUI,
// DefaultFailUI and DefaultFinishUI, and their by-name handlers. Safe to call again.
void RegisterScreenTypes();

}  // namespace game
