// The game's editor data in assets/ for the benchmarks that build its cars outside play (the
// dent step, the parked wreck): read once per process, and the strength of its hardest
// obstacle hit, which their dents are made with.
#pragma once

namespace bench {

// Registers the types, reads assets/ and runs the authoring steps, unless the sedan is there
// already.
void LoadEditorDataOnce();
// The hardest obstacle hit of the editor data: the strength of a real dent.
float HardestObstacleHit();

}  // namespace bench
