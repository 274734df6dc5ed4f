#include "common/ParkedWreck.h"

#include <chrono>
#include <memory>
#include <string_view>

#include "common/EditorData.h"
#include "common/MemoryFigures.h"
#include "content/Content.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarData.h"
#include "platform/assets/Resources.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"

namespace bench {

namespace {

double FrameMicroseconds(int frames) {
    for (int i = 0; i < 10; ++i) engine::Engine::Frame(1.0f / 60.0f);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine::Engine::Frame(1.0f / 60.0f);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

// A sedan parked as the car park parks it, dented by one hard hit, its dent settled.
engine::GameObject& ParkOne(game::Car& model, float x) {
    engine::GameObject& copy = engine::Instantiate(*model.carTemplate, {x, 0, 0}, engine::Quaternion::identity());
    auto* car = copy.GetComponent<game::CarControl>();
    car->Init(model, false);
    game::CarData record;
    record.carID = model.name();
    game::ContactDamageData hit;
    hit.contactPoints.push_back({{0.0f, 1.6f, 0.2f}, engine::Vector3::zero()});
    hit.impulse = HardestObstacleHit();
    record.carcontactDamageData.push_back(hit);
    car->ShowCase(record);
    // The dent settles over the first second, as a car parked at a level's start.
    for (int i = 0; i < 120; ++i) engine::Engine::Frame(1.0f / 60.0f);
    return copy;
}

// What the car's own mesh instances hold of their own: the positions and normals its dents
// move (triangles and texture coordinates are shared with every car of the model). Asking a
// filter for its instance would make one, so the instances are told by their name.
double OwnMeshKilobytes(const engine::GameObject& car) {
    constexpr std::string_view kInstance = " Instance";
    double bytes = 0;
    for (engine::MeshFilter* filter : car.GetComponentsInChildren<engine::MeshFilter>(true)) {
        const std::shared_ptr<engine::Mesh> mesh = filter->sharedMesh();
        if (mesh && mesh->name.ends_with(kInstance))
            bytes += static_cast<double>(mesh->vertices().size() + mesh->normals().size()) * sizeof(engine::Vector3);
    }
    return bytes / 1024.0;
}

}  // namespace

ParkedWreckFigures MeasureParkedWreck(int frames) {
    engine::Engine::Reset();
    content::InstallModules();
    LoadEditorDataOnce();
    engine::World::SetActiveScene(engine::World::CreateScene("Car park", -1));
    game::Car& model = *engine::Resources::Load<game::Car>("Sedan");
    // The first wreck of a model also makes what every car of the model shares (its
    // generated meshes): the figures are those of a second one, beside it.
    ParkOne(model, -3.0f);
    ParkedWreckFigures figures;
    const double without = FrameMicroseconds(frames);
    const double heapBefore = HeapKilobytes();
    const engine::GameObject& wreck = ParkOne(model, 3.0f);
    figures.heapKilobytes = HeapKilobytes() - heapBefore;
    figures.meshKilobytes = OwnMeshKilobytes(wreck);
    figures.microsecondsPerFrame = FrameMicroseconds(frames) - without;
    engine::Engine::Reset();
    return figures;
}

}  // namespace bench
