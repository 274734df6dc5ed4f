/*
 * Runs the listener channels Signal and Subject through the same typed tests, so both must order,
 * deduplicate and remove listeners alike. A test builds a callback from an object and a member
 * function, or from a free function, registers it with an integer order, raises the channel and
 * compares the journal the listeners wrote. List changes during a raise, nested raises and
 * throwing listeners are covered, as is the number of payload copies a raise makes. A last test
 * destroys a listener that is an engine object while it is still registered.
 */
#include "core/Signal.h"
#include "core/Subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace brindlow::signal_test {
namespace {

std::vector<std::string> journal;

// Counts the copies made of the payload that holds it.
struct CopyCount {
    // One counter for the whole program, never reset by the fixtures, so a test sets it to 0 right
    // before the raise it measures.
    static inline int made = 0;
    CopyCount() = default;
    CopyCount(const CopyCount&) { ++made; }
    // Moves are deliberately left out of the count: handing a payload on by move costs no copy.
    CopyCount(CopyCount&&) noexcept = default;
    CopyCount& operator=(const CopyCount&) {
        ++made;
        return *this;
    }
    CopyCount& operator=(CopyCount&&) noexcept = default;
};

// The vector makes a wrongly shared or moved payload visible: a listener that received an emptied
// one would record 0 items.
struct Payload {
    int value = 0;
    std::vector<int> items;
    CopyCount count;
};

class PayloadSignal final : public Signal<Payload> {
    ENGINE_TYPE(PayloadSignal)
};

// A listener object; `during` runs inside its callback, after it wrote to the journal.
struct Listener {
    explicit Listener(std::string n) : name(std::move(n)) {}
    void OnRaise() {
        // Written before `during` runs, so a listener that throws or raises again still shows up,
        // and in its proper place.
        journal.push_back(name);
        if (during) during();
    }
    void OnOther() { journal.push_back(name + ".other"); }
    void OnPayload(Payload p) {
        journal.push_back(name + ":" + std::to_string(p.value) + "/" + std::to_string(p.items.size()));
        // Spoils the copy after recording it. If two listeners shared one object, the second would
        // record "-1/0" instead of the values that were raised.
        p.value = -1;
        p.items.clear();
        if (during) during();
    }
    void OnConst() const { journal.push_back(name + ".const"); }
    // Takes the payload by reference, unlike OnPayload; a channel has to accept both signatures
    // side by side.
    void OnRead(const Payload& p) {
        journal.push_back(name + " reads " + std::to_string(p.value) + "/" + std::to_string(p.items.size()));
    }
    std::string name;
    std::function<void()> during;
};

void FreeListener() { journal.push_back("free"); }

// The no-payload channels: the asset and its plain-object twin behave alike.
template <class Channel>
class NoPayloadChannel : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Channel channel;
};

using NoPayloadChannels = ::testing::Types<Signal<>, Subject<>>;
// The tests of this suite run once for Signal<> and once for Subject<>. They reach the channel
// through this-> because the fixture is a base class that depends on the type parameter.
TYPED_TEST_SUITE(NoPayloadChannel, NoPayloadChannels);

TYPED_TEST(NoPayloadChannel, ListenersRunInAscendingOrderAndTiesInRegistrationOrder) {
    struct Case {
        std::vector<std::pair<std::string, int>> registrations;
        std::vector<std::string> expected;
    };
    // In the first case B leads with -100, A and C tie at 0 and keep their registration order, and
    // D comes last with 500, which gives B, A, C, D.
    const Case cases[] = {
        {{{"A", 0}, {"B", -100}, {"C", 0}, {"D", 500}}, {"B", "A", "C", "D"}},
        {{{"A", 0}, {"B", 0}, {"C", -1}}, {"C", "A", "B"}},
        {{{"A", 5}, {"B", 5}, {"C", 5}}, {"A", "B", "C"}},
        {{{"A", 500}, {"B", 0}, {"C", -100}, {"D", 0}}, {"C", "B", "D", "A"}},
    };
    for (const auto& c : cases) {
        // A new channel for each case; the fixture's own channel would carry listeners over from
        // the case before.
        TypeParam fresh;
        // The callbacks refer to listeners by address. Holding them through unique_ptr keeps those
        // addresses valid while the vector grows.
        std::vector<std::unique_ptr<Listener>> listeners;
        for (const auto& [name, order] : c.registrations) {
            listeners.push_back(std::make_unique<Listener>(name));
            fresh.RegisterListener({listeners.back().get(), &Listener::OnRaise}, order);
        }
        journal.clear();
        fresh.Raise();
        EXPECT_EQ(journal, c.expected);
    }
}

TYPED_TEST(NoPayloadChannel, ARepeatedRegistrationKeepsTheFirstOrderAndOneRemovalEndsIt) {
    Listener a("A"), b("B");
    this->channel.RegisterListener({&a, &Listener::OnRaise}, 10);
    this->channel.RegisterListener({&b, &Listener::OnRaise}, 0);
    // Ignored, because a callback with the same object and function is already listed. A stays at
    // 10 and runs after B at 0; had -50 been taken over, A would run first.
    this->channel.RegisterListener({&a, &Listener::OnRaise}, -50);  // made anew, equal
    this->channel.Raise();
    EXPECT_EQ(journal, (std::vector<std::string>{"B", "A"}));

    // One removal is enough after two registrations: they are not counted, so there is no second
    // entry left to remove.
    this->channel.UnregisterListener({&a, &Listener::OnRaise});
    journal.clear();
    this->channel.Raise();
    EXPECT_EQ(journal, (std::vector<std::string>{"B"}));
}

TYPED_TEST(NoPayloadChannel, ACallbackIsItsTargetAndItsFunctionTogether) {
    Listener a("A"), b("B");
    this->channel.RegisterListener({&a, &Listener::OnRaise}, 0);
    this->channel.RegisterListener({&a, &Listener::OnOther}, 0);
    this->channel.RegisterListener({&b, &Listener::OnRaise}, 0);
    this->channel.RegisterListener({&b, &Listener::OnConst}, 0);
    this->channel.RegisterListener(&FreeListener, 0);
    // The duplicate rule covers free functions too, so "free" appears once below.
    this->channel.RegisterListener(&FreeListener, 0);
    this->channel.Raise();
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "A.other", "B", "B.const", "free"}));

    // Both b and OnOther are in the list, but not as a pair, so nothing may be removed.
    this->channel.UnregisterListener({&b, &Listener::OnOther});  // never registered
    // An empty callback is ignored in both directions; the raise below completes without trying to
    // call one.
    this->channel.UnregisterListener(Callback<>());
    this->channel.RegisterListener(Callback<>(), 0);
    this->channel.UnregisterListener({&a, &Listener::OnOther});
    this->channel.UnregisterListener(&FreeListener);
    journal.clear();
    this->channel.Raise();
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B", "B.const"}));
}

TYPED_TEST(NoPayloadChannel, RaisingWithoutListenersDoesNothing) {
    EXPECT_NO_THROW(this->channel.Raise());
    EXPECT_TRUE(journal.empty());
}

TYPED_TEST(NoPayloadChannel, ChangingTheListDuringARaiseEndsItAfterTheCurrentListener) {
    // Registering or removing, in a middle or in the last listener: the raise fails once
    // the listener returns, and no later listener runs.
    struct Case {
        const char* name;
        std::size_t changer;  // which of A, B, C changes the list
        bool registers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"register in the middle", 1, true, {"A", "B"}},
        {"remove in the middle", 1, false, {"A", "B"}},
        {"register in the last", 2, true, {"A", "B", "C"}},
        {"remove itself in the last", 2, false, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam fresh;
        Listener a("A"), b("B"), last("C"), extra("X");
        Listener* all[] = {&a, &b, &last};
        for (Listener* l : all) fresh.RegisterListener({l, &Listener::OnRaise}, 0);
        Listener* changer = all[c.changer];
        // The new listener gets order -1000 so that it sorts ahead of those already run, which
        // would shift the positions of the rest. The raise has to end instead of skipping or
        // repeating a listener.
        changer->during = [&fresh, &extra, changer, registers = c.registers] {
            if (registers) fresh.RegisterListener({&extra, &Listener::OnRaise}, -1000);
            else fresh.UnregisterListener({changer, &Listener::OnRaise});
        };
        journal.clear();
        // The two "last" cases show that the list is checked after a listener returns, not just
        // before the next is called: nobody is left to run after C, yet the raise still throws.
        EXPECT_THROW(fresh.Raise(), engine::InvalidOperationException);
        EXPECT_EQ(journal, c.expected);
    }
}

TYPED_TEST(NoPayloadChannel, IgnoredChangesDuringARaiseDoNotDisturbIt) {
    Listener a("A"), b("B"), stranger("S");
    this->channel.RegisterListener({&a, &Listener::OnRaise}, 0);
    this->channel.RegisterListener({&b, &Listener::OnRaise}, 0);
    a.during = [&] {
        // None of these three calls alters the list, so they do not count as changes and the raise
        // goes on to B.
        this->channel.RegisterListener({&b, &Listener::OnRaise}, 99);  // already listed
        this->channel.UnregisterListener({&stranger, &Listener::OnRaise});
        this->channel.RegisterListener(Callback<>(), 0);
    };
    EXPECT_NO_THROW(this->channel.Raise());
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));
}

TYPED_TEST(NoPayloadChannel, AnInnerRaiseOfTheSameChannelRunsEveryListenerFirst) {
    Listener a("A"), b("B"), c("C");
    this->channel.RegisterListener({&a, &Listener::OnRaise}, 0);
    this->channel.RegisterListener({&b, &Listener::OnRaise}, 0);
    this->channel.RegisterListener({&c, &Listener::OnRaise}, 0);
    bool inner = false;
    b.during = [&] {
        // B runs again within the inner raise; without this flag it would raise without end.
        if (inner) return;
        inner = true;
        this->channel.Raise();
    };
    this->channel.Raise();
    // The outer raise runs A and B, the inner one then runs A, B and C in full, and the outer one
    // finishes with its own C.
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B", "A", "B", "C", "C"}));
}

TYPED_TEST(NoPayloadChannel, AFailingListenerStopsTheRaise) {
    Listener a("A"), b("B"), c("C");
    this->channel.RegisterListener({&a, &Listener::OnRaise}, 0);
    this->channel.RegisterListener({&b, &Listener::OnRaise}, 0);
    this->channel.RegisterListener({&c, &Listener::OnRaise}, 0);
    b.during = [] { throw engine::ArgumentException("listener failed"); };
    // The listener's exception reaches the caller with its type unchanged. B is in the journal
    // because it wrote its entry before throwing; C is never called.
    EXPECT_THROW(this->channel.Raise(), engine::ArgumentException);
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));
}

template <class Channel>
class PayloadChannel : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Channel channel;
};

using PayloadChannels = ::testing::Types<PayloadSignal, Subject<Payload>>;
TYPED_TEST_SUITE(PayloadChannel, PayloadChannels);

TYPED_TEST(PayloadChannel, EachListenerGetsItsOwnCopyOfThePayload) {
    Listener a("A"), b("B");
    this->channel.RegisterListener({&a, &Listener::OnPayload}, 0);
    this->channel.RegisterListener({&b, &Listener::OnPayload}, 0);
    Payload sent{7, {1, 2, 3}, {}};
    this->channel.Raise(sent);
    // A overwrote the value and emptied the items of what it received, yet B still records 7 and
    // three items.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:7/3", "B:7/3"}));
    EXPECT_EQ(sent.value, 7);
}

// A listener that takes the payload by const reference reads the raised payload: it costs no
// copy, and the copies of the others stay their own.
TYPED_TEST(PayloadChannel, AReadingListenerSeesThePayloadWithoutACopy) {
    Listener a("A"), reader("R"), b("B");
    this->channel.RegisterListener({&reader, &Listener::OnRead}, 0);
    CopyCount::made = 0;
    this->channel.Raise(Payload{5, {1}, {}});
    EXPECT_EQ(CopyCount::made, 0);

    // Order -1 puts A ahead of the reader at 0, so A has already cleared its copy when the reader
    // looks. The reader recording "7/3" shows that the raised payload itself was untouched.
    this->channel.RegisterListener({&a, &Listener::OnPayload}, -1);  // clears its own copy
    this->channel.RegisterListener({&b, &Listener::OnPayload}, 1);
    CopyCount::made = 0;
    this->channel.Raise(Payload{7, {1, 2, 3}, {}});
    EXPECT_EQ(CopyCount::made, 2) << "one copy for each listener that takes the payload by value";
    // The journal is not cleared between the two raises, so it opens with the reader's entry from
    // the first one.
    EXPECT_EQ(journal, (std::vector<std::string>{"R reads 5/1", "A:7/3", "R reads 7/3", "B:7/3"}));

    this->channel.UnregisterListener({&reader, &Listener::OnRead});
    journal.clear();
    this->channel.Raise(Payload{1, {}, {}});
    EXPECT_EQ(journal, (std::vector<std::string>{"A:1/0", "B:1/0"}));
}

TYPED_TEST(PayloadChannel, ChangingTheListDuringARaiseFails) {
    Listener a("A"), b("B"), extra("X");
    this->channel.RegisterListener({&a, &Listener::OnPayload}, 0);
    this->channel.RegisterListener({&b, &Listener::OnPayload}, 0);
    a.during = [&] { this->channel.RegisterListener({&extra, &Listener::OnPayload}, 0); };
    EXPECT_THROW(this->channel.Raise(Payload{1, {}, {}}), engine::InvalidOperationException);
    // The payload form follows the same rule as the plain one: A finishes, then the raise fails
    // before B or the newly added X is called.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:1/0"}));
}

// A listener that is an engine object: its callback knows when the object is gone.
struct ObjectListener : engine::Object {
    void OnRaise() { journal.push_back("object"); }
};

TEST(SignalListeners, ADestroyedListenerObjectFailsTheRaiseInsteadOfBeingCalled) {
    journal.clear();
    Signal<> signal;
    auto listener = std::make_unique<ObjectListener>();
    // Kept in a variable because it is needed again after the object is destroyed, when
    // listener.get() would return null and could no longer produce an equal callback.
    const Callback<> callback(listener.get(), &ObjectListener::OnRaise);
    signal.RegisterListener(callback, 0);
    signal.Raise();
    listener.reset();
    EXPECT_THROW(signal.Raise(), engine::MissingReferenceException);
    // Still a single entry: the second raise threw without entering OnRaise on the destroyed
    // object.
    EXPECT_EQ(journal, (std::vector<std::string>{"object"}));
    signal.UnregisterListener(callback);  // identity still works after the object is gone
    EXPECT_NO_THROW(signal.Raise());
}

}  // namespace
}  // namespace brindlow::signal_test
