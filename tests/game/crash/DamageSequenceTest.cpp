// A scripted run of crashes, obstacle hits, repairs and a checkpoint restore, stepped frame
// by frame as the car's controller steps it. Along the way the damage value and every body
// panel must be what plain full recomputations give: the damage value recomputed from every
// vertex at every read, each panel's vertices stepped whole, and its normals and bounds
// recalculated whole, by the rules written out here at every step (the component steps and
// recalculates only what a dent moved).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DamageFixture.h"
#include "platform/render/MeshGenerators.h"

using damage_test::DamageFixture;
using damage_test::TestCar;
using engine::Bounds;
using engine::Quaternion;
using engine::Vector3;
using game::DeformationMode;
using game::VehicleDamage;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 150;

// The damage value from every vertex: the sum over the meshes that have vertices of the
// mean distance of their deformed vertices from the undeformed ones, times 15, at most 95.
// Each mesh's distances are summed in the order the game has always used: four running sums
// take the vertices in turn, they are combined as (s0 + s1) + (s2 + s3), and the last
// vertices that do not fill a block of four are added one by one.
float FullDamageValue(const VehicleDamage& d) {
    float s = 0.0f;
    const std::size_t meshes = std::min({d.meshFilters.size(), d.originalMeshData.size(), d.damagedMeshData.size()});
    for (std::size_t i = 0; i < meshes; ++i) {
        engine::MeshFilter* filter = d.meshFilters[i].Get();
        engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
        if (!mesh || mesh->vertexCount() == 0) continue;
        const auto& u = d.originalMeshData[i].meshVerts;
        const auto& v = d.damagedMeshData[i].meshVerts;
        const std::size_t n = std::min(u.size(), v.size());
        float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const std::size_t blocks = n / 4;
        for (std::size_t b = 0; b < blocks; ++b)
            for (std::size_t k = 0; k < 4; ++k) lanes[k] += Vector3::Distance(v[4 * b + k], u[4 * b + k]);
        float sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
        for (std::size_t j = blocks * 4; j < n; ++j) sum += Vector3::Distance(v[j], u[j]);
        s += sum / static_cast<float>(mesh->vertexCount());
    }
    return std::min(15.0f * s, 95.0f);
}

// The body as plain full recomputation at every step keeps it.
struct ReferenceBody {
    std::vector<Vector3> vertices, normals;
    std::vector<std::uint32_t> triangles;
    Bounds bounds{};

    explicit ReferenceBody(const engine::Mesh& mesh)
        : vertices(mesh.vertices()), normals(mesh.normals()), triangles(mesh.triangles()), bounds(mesh.bounds()) {}

    // One deform or repair step toward `target` with gain g (a gain of 1 lands on it), every
    // vertex and every normal; returns how many vertices moved.
    std::size_t Step(const std::vector<Vector3>& target, float g, bool recalculateNormals, bool recalculateBounds) {
        std::size_t moved = 0;
        for (std::size_t j = 0; j < vertices.size() && j < target.size(); ++j) {
            const Vector3 next = g == 1.0f ? target[j] : vertices[j] + (target[j] - vertices[j]) * g;
            moved += std::memcmp(&next, &vertices[j], sizeof next) != 0;
            vertices[j] = next;
        }
        if (recalculateNormals) {
            normals.assign(vertices.size(), Vector3::zero());
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                const Vector3 a = vertices[triangles[t]], b = vertices[triangles[t + 1]], c = vertices[triangles[t + 2]];
                const Vector3 face = Vector3::Cross(b - a, c - a);
                for (std::size_t k = 0; k < 3; ++k) normals[triangles[t + k]] += face;
            }
            for (Vector3& n : normals) n = n.Normalized();
        }
        if (recalculateBounds) {
            Vector3 lo = vertices[0], hi = vertices[0];
            for (const Vector3& p : vertices) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            bounds = Bounds::FromMinMax(lo, hi);
        }
        return moved;
    }
};

void ExpectNear(const std::vector<Vector3>& got, const std::vector<Vector3>& want, const char* what, int frame) {
    ASSERT_EQ(got.size(), want.size()) << what << ", frame " << frame;
    for (std::size_t j = 0; j < got.size(); ++j)
        ASSERT_LT(Vector3::Distance(got[j], want[j]), 1e-5f) << what << " " << j << ", frame " << frame;
}

class CrashSequence : public DamageFixture {
protected:
    // A car body with its triangles, as the game's bodies are made, and panels beside it as
    // the game's cars are cut into: a bonnet, a roof and a boot, which the hits reach one or
    // two at a time.
    TestCar& BuildCar() {
        TestCar& car = MakeCarOnly(engine::MeshGenerators::CarBody(1.8f, 1.3f, 4.2f, 7, 0.25f)->Clone());
        const struct {
            const char* name;
            Vector3 at;
            Vector3 size;
        } panels[] = {{"Bonnet", {0, 0.35f, 1.6f}, {1.6f, 0.4f, 1.0f}},
                      {"Roof", {0, 0.55f, 0.1f}, {1.4f, 0.3f, 1.8f}},
                      {"Boot", {0, 0.3f, -1.7f}, {1.6f, 0.4f, 0.8f}}};
        for (const auto& p : panels) {
            engine::GameObject& panel = engine::GameObject::Create(p.name, &car.root->transform());
            panel.transform().SetLocalPosition(p.at);
            panel.AddComponent<engine::MeshFilter>().SetSharedMesh(
                engine::MeshGenerators::CarBody(p.size.x, p.size.y, p.size.z, 9, 0.2f)->Clone());
        }
        car.damage().Initialize(*car.controller);
        car.damage().ContactSignal = signal.get();
        car.transform().SetPosition({0, 0.7f, 0});
        // Hits that reach a good part of the body, as the game's cars are set up.
        car.damage().damageRadius = 1.2f;
        car.damage().damageMultiplier = 2.0f;
        return car;
    }

    // What the sequence lets the test see: a step about to run (with the target it moves
    // the body toward and its gain), a damage event just applied, and the end of a frame.
    struct Watcher {
        virtual ~Watcher() = default;
        // A step about to move each panel i toward target(i).
        virtual void BeforeStep(const std::function<const std::vector<Vector3>&(std::size_t)>& /*target*/, float /*gain*/) {}
        virtual void AfterEvent(int /*frame*/) {}
        virtual void AfterFrame(int /*frame*/) {}
    };

    static bool RepairDue(const VehicleDamage& d) { return d.repairNow && !d.repaired; }
    static bool DeformDue(const VehicleDamage& d) { return d.deformingNow && !d.deformed; }
    static float Gain(const VehicleDamage& d) {
        return d.deformationMode == DeformationMode::Accurate ? kFrameTime * 5.0f : 1.0f;
    }

    void Repair(VehicleDamage& d, Watcher& w, bool atOnce) {
        if (RepairDue(d))
            w.BeforeStep([&d](std::size_t i) -> const std::vector<Vector3>& { return d.originalMeshData.at(i).meshVerts; },
                         atOnce ? 1.0f : Gain(d));
        if (atOnce) d.UpdateRepairAtOnce();
        else d.UpdateRepair();
    }
    void Deform(VehicleDamage& d, Watcher& w) {
        if (DeformDue(d))
            w.BeforeStep([&d](std::size_t i) -> const std::vector<Vector3>& { return d.damagedMeshData.at(i).meshVerts; },
                         Gain(d));
        d.UpdateDamage();
    }

    // The run: the car drives on and turns a little every frame; crashes (through the crash
    // handler, in world points) and obstacle hits (recorded events, in the car's frame) come
    // during a deformation and during a repair; a checkpoint restore repairs at once and
    // replays two events; the last part runs in the one-step mode. `change(frame)` may alter
    // the component's settings before a frame.
    void Play(TestCar& car, Watcher& w, const std::function<void(int)>& change = {}) {
        VehicleDamage& d = car.damage();
        const Vector3 front{0, 0, 2.2f}, roof{0, 0.62f, 0.2f}, left{-0.95f, 0.1f, 0.6f}, rear{0.4f, 0.2f, -2.15f};
        std::vector<game::ContactDamageData> recorded;
        auto hit = [&](Vector3 at, float impulse) {
            recorded.push_back(Event({at}, impulse));
            Replay(d, recorded.back());
        };
        auto crash = [&](std::vector<Vector3> at, float impulseLength) {
            for (Vector3& p : at) p = car.transform().TransformPoint(p);
            d.ProcessCollision(Crash(at, impulseLength));
        };
        for (int frame = 0; frame < kFrames; ++frame) {
            if (change) change(frame);
            Frame(kFrameTime);
            car.transform().SetPositionAndRotation(car.transform().position() + Vector3{0.02f, 0, 0.3f},
                                                   Quaternion::Euler(0, 0.4f * static_cast<float>(frame), 0));
            bool event = true;
            switch (frame) {
            case 0: crash({front}, 60000.0f); break;
            case 6: hit(roof, 3.0f); break;
            case 14: crash({left, left + Vector3{0, 0, -0.4f}, left + Vector3{0, 0.2f, -0.8f}}, 45000.0f); break;
            case 40: d.RequestRepair(); break;           // a repair over frames...
            case 52: hit(rear, 2.5f); break;             // ...cut short by a hit
            case 80:                                     // the checkpoint restore
                d.RequestRepair();
                Repair(d, w, true);
                for (std::size_t k = 0; k < 2; ++k) Replay(d, recorded[k]);
                Deform(d, w);
                break;
            case 110:
                d.deformationMode = DeformationMode::Fast;
                crash({front + Vector3{0.5f, 0, 0}}, 70000.0f);
                break;
            case 120: d.RequestRepair(); break;
            case 130: hit(left, 2.0f); break;
            default: event = false;
            }
            if (event) w.AfterEvent(frame);
            Repair(d, w, false);
            Deform(d, w);
            w.AfterFrame(frame);
        }
    }
};

// The car in play reads the damage value every frame and right after each hit (its report).
TEST_F(CrashSequence, TheDamageValueIsTheFullComputationAfterEveryFrame) {
    TestCar& car = BuildCar();
    VehicleDamage& d = car.damage();
    struct ValueWatcher : Watcher {
        VehicleDamage& d;
        std::vector<float> seen;
        explicit ValueWatcher(VehicleDamage& damage) : d(damage) {}
        void Check(int frame, const char* when) {
            const float full = FullDamageValue(d);
            EXPECT_EQ(d.GetDamageValue(), full) << when << ", frame " << frame;
            EXPECT_EQ(d.GetDamageValue(), full) << "read again " << when << ", frame " << frame;
            if (std::find(seen.begin(), seen.end(), full) == seen.end()) seen.push_back(full);
        }
        void AfterEvent(int frame) override { Check(frame, "after the event"); }
        void AfterFrame(int frame) override { Check(frame, "after the steps"); }
    } watcher(d);
    EXPECT_EQ(d.GetDamageValue(), 0.0f);
    Play(car, watcher);
    // Every dent and every repair step changed the value: the cache was put to the test.
    EXPECT_GE(watcher.seen.size(), 15u);
    EXPECT_GT(*std::max_element(watcher.seen.begin(), watcher.seen.end()), 2.0f) << "the sequence dents the car";
    EXPECT_GT(FullDamageValue(d), 0.0f) << "it ends dented";
}

struct ReadCase {
    const char* name;
    int readEvery;     // frames between reads of the normals and bounds; 0: only at the end
    int offFromFrame;  // from this frame on the component recalculates neither; -1: never
};

class BodyAfterSequence : public CrashSequence, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BodyAfterSequence, MatchesAPlainFullRecomputationAtEveryStep) {
    const ReadCase& c = GetParam();
    TestCar& car = BuildCar();
    VehicleDamage& d = car.damage();
    ASSERT_EQ(d.meshFilters.size(), 4u);
    struct Panel {
        engine::Mesh& mesh;
        ReferenceBody reference;
        std::uint64_t version;
        std::size_t moved = 0;  // vertices the last step moved
    };
    struct BodyWatcher : Watcher {
        VehicleDamage& d;
        std::vector<Panel> panels;
        int readEvery;
        int partialSteps = 0;    // steps that moved some of a panel, less than a third of it
        int untouchedSteps = 0;  // steps that moved nothing of a panel while moving another
        BodyWatcher(VehicleDamage& damage, int every) : d(damage), readEvery(every) {
            for (const auto& filter : d.meshFilters) panels.push_back({*filter->mesh(), ReferenceBody(*filter->mesh()), filter->mesh()->version()});
        }
        void BeforeStep(const std::function<const std::vector<Vector3>&(std::size_t)>& target, float gain) override {
            std::size_t any = 0;
            for (std::size_t i = 0; i < panels.size(); ++i) {
                Panel& p = panels[i];
                const std::size_t moved = p.reference.Step(target(i), gain, d.recalculateNormals, d.recalculateBounds);
                p.moved += moved;
                any += moved;
                if (moved > 0 && moved * 3 < p.reference.vertices.size()) ++partialSteps;
            }
            for (const Panel& p : panels) untouchedSteps += any > 0 && p.moved == 0;
        }
        void AfterFrame(int frame) override {
            for (std::size_t i = 0; i < panels.size(); ++i) {
                Panel& p = panels[i];
                // The renderer uploads a panel again only when its version moved: exactly when
                // one of its vertices moved.
                if (p.moved > 0) EXPECT_GT(p.mesh.version(), p.version) << "panel " << i << ", frame " << frame;
                else EXPECT_EQ(p.mesh.version(), p.version) << "panel " << i << ", frame " << frame;
                p.version = p.mesh.version();
                p.moved = 0;
                ASSERT_EQ(p.mesh.vertices(), p.reference.vertices) << "the vertices of panel " << i << ", frame " << frame;
            }
            if (readEvery > 0 && frame % readEvery == 0) Read(frame);
        }
        void Read(int frame) {
            for (std::size_t i = 0; i < panels.size(); ++i) {
                Panel& p = panels[i];
                ExpectNear(p.mesh.normals(), p.reference.normals, "normal", frame);
                ExpectNear({p.mesh.bounds().center, p.mesh.bounds().extents},
                           {p.reference.bounds.center, p.reference.bounds.extents}, "bounds", frame);
                p.version = p.mesh.version();  // reading changes nothing the renderer would upload again
            }
        }
    } watcher(d, c.readEvery);
    Play(car, watcher, [&](int frame) {
        if (frame == c.offFromFrame) d.recalculateNormals = d.recalculateBounds = false;
    });
    watcher.Read(kFrames);
    EXPECT_GT(damage_test::MaxDisplacement(car.body->mesh()->vertices(), d.originalMeshData.at(0).meshVerts), 0.05f)
        << "the body ends dented";
    // The run put the partial recalculation to the test: steps that moved only a part of a
    // panel, and steps that left a panel alone.
    EXPECT_GE(watcher.partialSteps, 20);
    EXPECT_GE(watcher.untouchedSteps, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, BodyAfterSequence,
    ::testing::Values(ReadCase{"EveryFrame", 1, -1}, ReadCase{"EverySeventhFrame", 7, -1},
                      ReadCase{"OnlyAtTheEnd", 0, -1},
                      // Normals and bounds must stay those of the last recalculating step.
                      ReadCase{"RecalculationTurnedOffMidwayAndReadAtTheEnd", 0, 60},
                      ReadCase{"RecalculationTurnedOffMidwayAndReadEveryFrame", 1, 60}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
