// The cost of one parked wreck: a scene with the sedan parked as the car park parks it
// (a car set up without listeners, stopped, and dented by one hard hit), against the same
// scene without it. A sedan is parked beside it first, so that what every car of the model
// shares is not counted as this one's.
#pragma once

namespace bench {

struct ParkedWreckFigures {
    double microsecondsPerFrame = 0;  // the frame with the car less the frame without
    double heapKilobytes = 0;         // the heap in use with the car less without
    double meshKilobytes = 0;         // its own meshes' vertices and normals, which its dents change
};

ParkedWreckFigures MeasureParkedWreck(int frames);

}  // namespace bench
