// The smoke and fire effect that rides on the dented body, and the ragdoll figure.
#include "DamageTestCar.h"
#include "game/crash/CarDamageParticle.h"
#include "game/crash/RagdollCharacter.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"
#include "support/Required.h"

using damage_test::PointsMesh;
using engine::GameObject;
using engine::Vector3;

namespace {

// Each effect test starts from the same scene: a particle template at the top level, a body at x =
// 10 without a mesh yet, and an effect parented to a pivot. A test gives the body its vertices,
// places the pivot, calls `Init` to pick a vertex, then runs frames to see what the effect shows
// there. `Init` reads both the mesh and the pivot's position, so those two steps come first. The
// ragdoll test at the end uses none of this and builds its own figure.
class CarEffects : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MakeScene();
        smokeTemplate = &GameObject::Create("Smoke").AddComponent<engine::ParticleSystem>();
        body = &GameObject::Create("Body").AddComponent<engine::MeshFilter>();
        body->transform().SetPosition({10, 0, 0});
        pivot = &GameObject::Create("Engine Pivot").transform();
        effect = &GameObject::Create("Smoke Effect", pivot).AddComponent<game::CarDamageParticle>();
        effect->particle = smokeTemplate;
    }
    // Counts top-level objects, so a particle copy made without a parent is noticed too.
    std::size_t Roots() const { return engine::World::activeScene()->GetRootGameObjects().size(); }

    engine::ParticleSystem* smokeTemplate = nullptr;
    engine::MeshFilter* body = nullptr;
    engine::Transform* pivot = nullptr;
    game::CarDamageParticle* effect = nullptr;
};

// `Init` is not called here, so the index stays -1 although the body has a vertex to offer.
TEST_F(CarEffects, AnEffectNeverAnchoredShowsNothing) {
    body->SetSharedMesh(PointsMesh({{0, 0, 0}}));
    const std::size_t roots = Roots();
    Frames(3);
    EXPECT_EQ(effect->engineVertexIndex, -1);
    EXPECT_FALSE(effect->particleInstance);
    EXPECT_EQ(effect->transform().childCount(), 0);
    EXPECT_EQ(Roots(), roots);
}

struct AnchorCase {
    const char* name;
    std::vector<Vector3> vertices;  // in the body's frame; the pivot is at the body's origin
    int expected;
};

class EffectAnchor : public CarEffects, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(EffectAnchor, PicksTheNearestBodyVertexAndTheLowerIndexOnATie) {
    body->SetSharedMesh(PointsMesh(GetParam().vertices));
    // With the pivot on the body's origin, each vertex's length is its distance from the pivot.
    pivot->SetPosition({10, 0, 0});
    effect->Init(*pivot, *body);
    EXPECT_EQ(effect->engineVertexIndex, GetParam().expected);
    EXPECT_EQ(effect->bodyFilter.Get(), body);
}

// In "Nearest" the distances are 5, 2 and 1, so index 2 wins. "TieLeftFirst" also guards the frame
// of comparison: measured in the world both vertices are 1 away and index 0 wins, but body-frame
// vertices against the world pivot would give 11 and 9 and pick index 1.
INSTANTIATE_TEST_SUITE_P(Anchors, EffectAnchor,
                         ::testing::Values(AnchorCase{"Nearest", {{0, 0, 5}, {0, 2, 0}, {1, 0, 0}}, 2},
                                           AnchorCase{"TieRightFirst", {{0, 0, 5}, {1, 0, 0}, {-1, 0, 0}}, 1},
                                           AnchorCase{"TieLeftFirst", {{-1, 0, 0}, {1, 0, 0}}, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// The effect as made in place, and as the car makes it: a copy of a template, which makes
// its particle copy ahead and shows that one.
class AnchoredEffect : public CarEffects, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CarEffects::SetUp();
        if (!GetParam()) return;
        effectTemplate = std::make_unique<GameObject>("Smoke Effect");
        // The particle is set before the copy is made, since nothing sets it on the copy later.
        effectTemplate->AddComponent<game::CarDamageParticle>().particle = smokeTemplate;
        engine::World::Destroy(&effect->gameObject());
        const auto& original = test_support::Required(effectTemplate->GetComponent<game::CarDamageParticle>(), "effect");
        // `effect` is pointed at the copy before the flush, so the tests never reach the destroyed
        // one.
        effect = &engine::Instantiate(original, pivot->position(), pivot->rotation(), pivot);
        engine::World::FlushDestroys();
    }
    std::unique_ptr<GameObject> effectTemplate;
};

TEST_P(AnchoredEffect, FollowsItsVertexAsTheBodyDents) {
    body->SetSharedMesh(PointsMesh({{0, 0, 2}, {0, 1, -2}}));
    // Vertex 0 is at (10, 0, 2) in the world, about 0.22 from this pivot; vertex 1 is over 4 away.
    pivot->SetPosition({10, 0.2f, 2.1f});
    effect->Init(*pivot, *body);
    ASSERT_EQ(effect->engineVertexIndex, 0);

    // The marker's ID splits objects made before this point from later ones; a particle copy made
    // only during the next frame would not have a lower ID.
    const int madeBefore = GameObject::Create("Marker").GetInstanceID();
    Frames(1);
    ASSERT_TRUE(effect->particleInstance);
    engine::Transform& shown = effect->particleInstance->transform();
    if (GetParam()) {
        EXPECT_LT(shown.gameObject().GetInstanceID(), madeBefore) << "the copy made with the effect";
    }
    EXPECT_EQ(shown.parent(), &effect->transform());
    // The copy sits on the vertex itself, not at the nearby pivot.
    EXPECT_EQ(shown.position(), Vector3(10, 0, 2));

    // The body is dented under the effect; the next frame finds the effect on the dent.
    body->mesh()->SetVertices({{0, -0.1f, 1.7f}, {0, 1, -2}});
    Frames(1);
    ASSERT_TRUE(effect->particleInstance);
    // The same transform as before: the existing copy is moved, not replaced.
    EXPECT_EQ(&effect->particleInstance->transform(), &shown);
    EXPECT_LT(Vector3::Distance(shown.position(), Vector3(10, -0.1f, 1.7f)), 1e-5f);

    // A copy destroyed by anything else is made anew in the next frame.
    engine::World::Destroy(&shown.gameObject());
    // `shown` refers to the destroyed copy from here on, so the checks go through
    // `particleInstance` again.
    Frames(2);
    ASSERT_TRUE(effect->particleInstance);
    EXPECT_LT(Vector3::Distance(effect->particleInstance->transform().position(), Vector3(10, -0.1f, 1.7f)), 1e-5f);
    // One child means the old copy is gone and just one new copy took its place.
    EXPECT_EQ(effect->transform().childCount(), 1);
    EXPECT_TRUE(effect->particleInstance->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Effects, AnchoredEffect, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Copied" : "MadeInPlace"); });

class Ragdoll : public EngineFixture {};

TEST_F(Ragdoll, TheRootIsTheFirstActiveRigidBodyAndEnablingDetachesTheFigure) {
    MakeScene();
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({0, 0, 5});
    GameObject& figure = GameObject::Create("Figure", &car.transform());
    figure.transform().SetLocalPosition({0, 1, 0});
    GameObject& hidden = GameObject::Create("Hidden", &figure.transform());
    hidden.AddComponent<engine::Rigidbody>();
    // Hidden is the figure's first child with a body, so a search that ignored the active state
    // would return it instead of Hips.
    hidden.SetActive(false);
    GameObject& hips = GameObject::Create("Hips", &figure.transform());
    auto& hipsBody = hips.AddComponent<engine::Rigidbody>();
    GameObject::Create("Spine", &hips.transform()).AddComponent<engine::Rigidbody>();
    auto& animator = figure.AddComponent<engine::Animator>();

    // The root is checked with no other ragdoll call in between, so the bodies and their active
    // states must be in place before the component is added.
    auto& ragdoll = figure.AddComponent<game::RagdollCharacter>();
    ragdoll.animator = &animator;
    EXPECT_EQ(ragdoll.root.Get(), &hipsBody);

    engine::PhysicsWorld::Install();
    // Any gravity would add to the vertical velocity measured at the end.
    engine::Physics::SetGravity(Vector3::zero());
    // A mass other than 1 tells the kinds of push apart: 30 as an impulse would give 15, as an
    // acceleration 0.6, as a force 0.3.
    hipsBody.mass = 2.0f;
    ragdoll.EnableRagdoll();
    EXPECT_EQ(figure.transform().parent(), nullptr);
    // Detaching keeps the world position: the car's (0, 0, 5) plus the local (0, 1, 0).
    EXPECT_EQ(figure.transform().position(), Vector3(0, 1, 5));
    EXPECT_FALSE(animator.enabled());
    // Up x 30 as a plain force: 30 / 2 kg x 0.02 s at the next step.
    engine::PhysicsWorld::Step(0.02f);
    EXPECT_NEAR(hipsBody.velocity().y, 0.3f, 1e-4f);
}

}  // namespace
