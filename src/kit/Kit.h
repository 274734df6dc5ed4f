// The publisher kit as a whole: the types its editor data names, and the process-wide state
// it keeps (for a fresh launch in tests).
#pragma once

namespace quilo {

// Registers every kit component and asset type with the engine's type registry.
void RegisterKitTypes();
// Forgets the kit's process-wide state: the loaded settings groups, the singletons' places
// and the native event-stream handle. A real process starts with all of it empty.
void ResetKitStatics();

}  // namespace quilo
