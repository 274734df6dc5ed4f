// Every crash is heard: a car hit by each obstacle element kind queues that kind's crash
// sound at the hit (the crusher roller, which dents nothing itself, is heard through the car's
// own crash sound when it strikes hard), and a sale queues the coin.
#include <string>

#include "PlayFixture.h"
#include "game/crash/CarSignals.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace play_test {
namespace {

class CrashSounds : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        ASSERT_TRUE(Boot(0));
        game::Car& model = test_support::Required(engine::Resources::Load<game::Car>("Sedan"), "the Sedan");
        engine::Transform& start = LevelCreator().CarStart();
        car = &test_support::Required(
            engine::Instantiate(*model.carTemplate, start.position(), start.rotation(), &start).GetComponent<game::CarControl>(),
            "the Sedan's CarControl");
        car->Init(model, true);
        brindlow::ServiceLocator::Get<brindlow::IGameService>().Start();
        Frames(2);
        engine::AudioQueue::Clear();
    }

    // A collision as the physics world reports it to `self`, with `other` at one point.
    static engine::Collision Hit(engine::GameObject& other, engine::Vector3 point) {
        engine::Collision c;
        c.rigidbody = other.GetComponent<engine::Rigidbody>();
        c.transform = &other.transform();
        c.gameObject = &other;
        engine::ContactPoint contact;
        contact.point = point;
        contact.normal = {0, 0, -1};
        c.contacts.push_back(contact);
        c.contactCount = 1;
        c.relativeVelocity = {0, 0, -9};
        return c;
    }
    static bool Queued(const std::string& file, engine::Vector3 at) {
        for (const engine::SoundRequest& r : engine::AudioQueue::pending())
            if (r.clip == file && engine::Vector3::Distance(r.position, at) < 1e-3f) return true;
        return false;
    }

    game::CarControl* car = nullptr;
};

TEST_F(CrashSounds, EachElementKindQueuesItsCrashSoundAtTheHit) {
    struct Case {
        const char* element;
        const char* sound;
    };
    const Case cases[] = {
        {"Hammer", "crash_hammer"},
        {"Side Roller", "crash_roller"},
        {"Glass Pane", "crash_glass"},
        {"Turning Bar", "crash_bar"},
    };
    for (const Case& c : cases) {
        engine::AudioQueue::Clear();
        // Far from the car, so only the hit below reaches it.
        engine::GameObject& copy = engine::Instantiate(*engine::Resources::Load<engine::GameObject>(c.element),
                                                       car->transform().position() + engine::Vector3{0, 0, 40},
                                                       engine::Quaternion::identity());
        auto* element = copy.GetComponent<game::Element>();
        ASSERT_NE(element, nullptr) << c.element;
        const engine::Vector3 at = car->transform().position() + engine::Vector3{0, 1, 2.1f};
        Frames(30);  // past the damage interval since the launch
        element->HandleCollision(Hit(car->gameObject(), at));
        EXPECT_TRUE(Queued(c.sound, at)) << c.element;
        engine::World::DestroyImmediate(&copy);
    }
}

TEST_F(CrashSounds, ACrusherRollerStrikingHardIsHeardThroughTheCarsCrashSound) {
    engine::GameObject& copy = engine::Instantiate(*engine::Resources::Load<engine::GameObject>("Crusher Roller"),
                                                   car->transform().position() + engine::Vector3{0, 12, 0},
                                                   engine::Quaternion::identity());
    const engine::Vector3 at = car->transform().position() + engine::Vector3{0, 1.6f, 0};
    test_support::Required(copy.GetComponent<game::Element>(), "the roller's Element").HandleCollision(Hit(car->gameObject(), at));
    EXPECT_TRUE(engine::AudioQueue::pending().empty()) << "the roller's own hit dents and sounds nothing";
    test_support::Required(car->GetComponent<engine::VehicleController>(), "the car's controller").OnCollisionEnter(Hit(copy, at));
    EXPECT_TRUE(Queued("crash_car", at));
}

TEST_F(CrashSounds, ASaleQueuesTheCoin) {
    test_support::Required(engine::Resources::Load<game::CarSignals>("Car Signals"), "Car Signals").carSellSignal->Raise();
    Frames(1);
    bool coin = false;
    for (const engine::SoundRequest& r : engine::AudioQueue::pending()) coin = coin || r.clip == "coin";
    EXPECT_TRUE(coin);
}

}  // namespace
}  // namespace play_test
