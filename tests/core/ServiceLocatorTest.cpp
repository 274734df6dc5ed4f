/*
 * Pins down the contract of a static service registry: which type acts as the key, when the three
 * hooks run, what a failed lookup reports, and who keeps a service alive. Services built from
 * Recorder append their hook calls to a shared journal, and the tests compare it with the exact
 * sequence they expect. Because the registry outlives a single test, the fixture empties it both
 * before and after each one. Two kinds of ownership are exercised: shared pointers, which the
 * registry holds on to, and raw component pointers, whose lifetime stays with the test.
 */
#include "core/ServiceLocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace brindlow::registry_test {
namespace {

// Entries read as name, dot, hook, such as "level.OnGet". Registering a Recorder writes an entry
// too, so a test that is only interested in later calls clears the journal after its set-up.
std::vector<std::string> journal;

// These interfaces add nothing to IService except a distinct type to use as a key. Their names are
// part of the expectations: renaming one changes the text of the "service is missing" message.
class ILevelService : public IService {};
class IGameService : public IService {};
class IPlayerEconomyService : public IService {};

// Writes every hook call to the journal; hooks can be given extra work.
template <class Interface>
class Recorder : public Interface {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void OnGet() override { journal.push_back(name_ + ".OnGet"); }
    void OnRegister() override {
        // The entry goes in before the extra work, so a hook that throws or looks up other
        // services is still recorded, and recorded ahead of whatever it triggers.
        journal.push_back(name_ + ".OnRegister");
        if (onRegister) onRegister();
    }
    void OnUnregister() override {
        journal.push_back(name_ + ".OnUnregister");
        if (onUnregister) onUnregister();
    }
    // Empty unless a test sets them. The hooks check before calling because invoking an empty
    // std::function throws std::bad_function_call.
    std::function<void()> onRegister, onUnregister;

private:
    std::string name_;
};

class GameService : public Recorder<IGameService> {
public:
    GameService() : Recorder("game") {}
};

// A scene service: a component owned by its scene, registered by itself.
class PlayerEconomyService : public engine::Component, public IPlayerEconomyService {
public:
    explicit PlayerEconomyService(std::string name) : tag(std::move(name)) {}
    void OnGet() override {}
    void OnRegister() override {}
    // The only hook here that writes to the journal, so registering and looking up a scene service
    // leave it empty. The tag tells two scenes' instances apart.
    void OnUnregister() override { journal.push_back(tag + ".OnUnregister"); }
    std::string tag;
};

class ServiceLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is emptied first so that anything written to the journal meanwhile is
        // dropped by the second call.
        ServiceLocator::Clear();
        journal.clear();
    }
    // Some services carry lambdas that refer to locals of the finished test; they must not stay
    // registered for the next one.
    void TearDown() override { ServiceLocator::Clear(); }

    // Passes only if the lookup throws NullReferenceException with exactly this text; an exception
    // of another type escapes and fails the test. FAIL() returns from this helper alone, so the
    // calling test carries on after a failure here.
    template <class T>
    static void ExpectMissing(const std::string& message) {
        try {
            ServiceLocator::Get<T>();
            FAIL() << "expected the lookup to fail";
        } catch (const engine::NullReferenceException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
};

TEST_F(ServiceLocatorTest, LookupOfAnAbsentKeyFailsWithThePlainKeyNameAndCallsNothing) {
    ServiceLocator::Register<IGameService>(std::make_shared<GameService>());
    // Drops "game.OnRegister", so that an empty journal afterwards shows the failed lookup ran no
    // hook, not even on the service that is present.
    journal.clear();
    ExpectMissing<ILevelService>("(ILevelService) service is missing!");
    EXPECT_TRUE(journal.empty());
}

TEST_F(ServiceLocatorTest, TheKeyIsTheRegistrationTypeNotTheClass) {
    auto game = std::make_shared<GameService>();
    ServiceLocator::Register<IGameService>(game);
    EXPECT_EQ(&ServiceLocator::Get<IGameService>(), game.get());
    // The same object is in the registry, but under IGameService. Asking by its concrete class is
    // a different key, and the message names the type that was asked for.
    ExpectMissing<GameService>("(GameService) service is missing!");
}

TEST_F(ServiceLocatorTest, OnGetRunsOncePerSuccessfulLookup) {
    ServiceLocator::Register<ILevelService>(std::make_shared<Recorder<ILevelService>>("level"));
    journal.clear();
    ServiceLocator::Get<ILevelService>();
    ServiceLocator::Get<ILevelService>();
    EXPECT_EQ(journal, (std::vector<std::string>{"level.OnGet", "level.OnGet"}));
}

TEST_F(ServiceLocatorTest, ReRegistrationReplacesWithoutTellingTheFirstService) {
    auto first = std::make_shared<Recorder<ILevelService>>("first");
    auto second = std::make_shared<Recorder<ILevelService>>("second");
    EXPECT_TRUE(ServiceLocator::Register<ILevelService>(first));
    EXPECT_TRUE(ServiceLocator::Register<ILevelService>(second));
    EXPECT_EQ(&ServiceLocator::Get<ILevelService>(), second.get());
    // The missing "first.OnUnregister" is the point: a replaced service gets no notice, so it
    // cannot rely on that hook for its clean-up.
    EXPECT_EQ(journal, (std::vector<std::string>{"first.OnRegister", "second.OnRegister", "second.OnGet"}));
}

TEST_F(ServiceLocatorTest, AServiceFindsItselfAndEarlierServicesInsideItsOnRegister) {
    ServiceLocator::Register<IGameService>(std::make_shared<GameService>());
    auto level = std::make_shared<Recorder<ILevelService>>("level");
    ILevelService* seen = nullptr;
    level->onRegister = [&] {
        // Works only because the entry is stored before OnRegister is called; with the opposite
        // order this lookup would throw.
        seen = &ServiceLocator::Get<ILevelService>();
        ServiceLocator::Get<IGameService>();
    };
    journal.clear();
    ServiceLocator::Register<ILevelService>(level);
    EXPECT_EQ(seen, level.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"level.OnRegister", "level.OnGet", "game.OnGet"}));
}

TEST_F(ServiceLocatorTest, AFailingOnRegisterPropagatesAndTheEntryStays) {
    auto level = std::make_shared<Recorder<ILevelService>>("level");
    level->onRegister = [] { throw engine::InvalidOperationException("broken set-up"); };
    EXPECT_THROW(ServiceLocator::Register<ILevelService>(level), engine::InvalidOperationException);
    // The entry was stored before the hook threw and is not rolled back, so a caller that catches
    // the exception still has the service registered.
    EXPECT_EQ(&ServiceLocator::Get<ILevelService>(), level.get());
}

TEST_F(ServiceLocatorTest, UnregisterRemovesThenTellsTheRemovedService) {
    EXPECT_FALSE(ServiceLocator::Unregister<ILevelService>());
    EXPECT_TRUE(journal.empty());

    auto level = std::make_shared<Recorder<ILevelService>>("level");
    // Starts as true so that the test also fails if the hook never runs. Only a failed lookup
    // inside the hook sets it to false.
    bool stillFound = true;
    level->onUnregister = [&] {
        try {
            ServiceLocator::Get<ILevelService>();
        } catch (const engine::NullReferenceException&) {
            stillFound = false;
        }
    };
    ServiceLocator::Register<ILevelService>(level);
    std::weak_ptr<Recorder<ILevelService>> watch = level;
    level.reset();  // the registry is the only owner now
    EXPECT_TRUE(ServiceLocator::Unregister<ILevelService>());
    EXPECT_FALSE(stillFound);
    // The registry kept the service alive through its OnUnregister and had let go of it by the
    // time Unregister returned.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(journal, (std::vector<std::string>{"level.OnRegister", "level.OnUnregister"}));
    ExpectMissing<ILevelService>("(ILevelService) service is missing!");
}

TEST_F(ServiceLocatorTest, AFailingOnUnregisterPropagatesAfterTheRemoval) {
    auto level = std::make_shared<Recorder<ILevelService>>("level");
    level->onUnregister = [] { throw engine::InvalidOperationException("broken tear-down"); };
    ServiceLocator::Register<ILevelService>(level);
    EXPECT_THROW(ServiceLocator::Unregister<ILevelService>(), engine::InvalidOperationException);
    // Removal comes before the hook, so the exception reaches the caller with the entry already
    // gone.
    ExpectMissing<ILevelService>("(ILevelService) service is missing!");
}

TEST_F(ServiceLocatorTest, TheRegistryKeepsAServiceAliveThroughItsOwnReplacement) {
    // A service whose OnRegister replaces its own entry must survive to the end of the call.
    auto level = std::make_shared<Recorder<ILevelService>>("level");
    std::weak_ptr<Recorder<ILevelService>> watch = level;
    // The inner Register drops the registry's entry for this service while the outer Register is
    // still running its hook. Without another owner during that call, the object would be
    // destroyed together with the lambda being executed.
    level->onRegister = [&watch] {
        ServiceLocator::Register<ILevelService>(std::make_shared<Recorder<ILevelService>>("other"));
        EXPECT_FALSE(watch.expired());
    };
    // Moved, not copied: an owner left in the test would keep the service alive and the expiry
    // check below would fail.
    ServiceLocator::Register<ILevelService>(std::move(level));
    EXPECT_TRUE(watch.expired());
}

TEST_F(ServiceLocatorTest, ANullServiceIsRefusedAndTheEntryKept) {
    auto level = std::make_shared<Recorder<ILevelService>>("level");
    ServiceLocator::Register<ILevelService>(level);
    EXPECT_THROW(ServiceLocator::Register<ILevelService>(std::shared_ptr<ILevelService>()),
                 engine::NullReferenceException);
    // The null was rejected before the existing entry was touched, so the earlier service is still
    // the one found.
    EXPECT_EQ(&ServiceLocator::Get<ILevelService>(), level.get());
}

TEST_F(ServiceLocatorTest, ADestroyedSceneServiceCountsAsMissing) {
    auto first = std::make_unique<PlayerEconomyService>("first scene");
    // A raw pointer hands over no ownership. The unique_ptr still destroys the component, and the
    // registry has to notice that by itself.
    ServiceLocator::Register<IPlayerEconomyService>(first.get());
    EXPECT_EQ(&ServiceLocator::Get<IPlayerEconomyService>(), first.get());

    first.reset();  // the scene unloads
    ExpectMissing<IPlayerEconomyService>("(IPlayerEconomyService) service is missing!");
    // A destroyed service is treated as if it had never been registered: Unregister reports false
    // and calls no hook on the dead object.
    EXPECT_FALSE(ServiceLocator::Unregister<IPlayerEconomyService>());
    EXPECT_TRUE(journal.empty());

    // The next scene's component registers itself and is found from then on.
    auto second = std::make_unique<PlayerEconomyService>("second scene");
    // Registers through an engine::Ref this time, where the first scene passed a raw pointer; both
    // forms are accepted.
    ServiceLocator::Register<IPlayerEconomyService>(engine::Ref<PlayerEconomyService>(second.get()));
    EXPECT_EQ(&ServiceLocator::Get<IPlayerEconomyService>(), second.get());
    EXPECT_TRUE(ServiceLocator::Unregister<IPlayerEconomyService>());
    EXPECT_EQ(journal, (std::vector<std::string>{"second scene.OnUnregister"}));
}

TEST_F(ServiceLocatorTest, ASceneServiceIsReplacedByTheNextSceneWhileStillAlive) {
    auto first = std::make_unique<PlayerEconomyService>("first scene");
    auto second = std::make_unique<PlayerEconomyService>("second scene");
    ServiceLocator::Register<IPlayerEconomyService>(first.get());
    ServiceLocator::Register<IPlayerEconomyService>(second.get());
    EXPECT_EQ(&ServiceLocator::Get<IPlayerEconomyService>(), second.get());
    // Destroying the replaced component must not disturb the entry, which by now refers to the
    // second one.
    first.reset();
    EXPECT_EQ(&ServiceLocator::Get<IPlayerEconomyService>(), second.get());
}

struct Named : IService {
    // Takes the place of the class name in ServiceName, as the "CustomName" expectation below
    // shows.
    static constexpr const char* ServiceKeyName = "CustomName";
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

TEST(ServiceName, IsThePlainClassNameUnlessTheTypeNamesItself) {
    EXPECT_EQ(ServiceName<ILevelService>(), "ILevelService");
    // Only the outer type loses its namespace. The template argument keeps its full qualification,
    // so this string changes if the enclosing namespace is renamed.
    EXPECT_EQ(ServiceName<Recorder<ILevelService>>(), "Recorder<brindlow::registry_test::(anonymous namespace)::ILevelService>");
    EXPECT_EQ(ServiceName<Named>(), "CustomName");
    EXPECT_EQ(ServiceName<IService>(), "IService");
}

}  // namespace
}  // namespace brindlow::registry_test
