/*
 * Checks how long world-bound state lives and in which order it goes. Constructors, destructors
 * and hooks report through Note into the running test's journal, and ResetWorld ends one world and
 * begins the next, so the journal shows the teardown order.
 */
#include <gtest/gtest.h>

#include "engine/core/lazy_singleton.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_local.hpp"
#include "tests/engine/core/probe.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using testing_support::Journal;

namespace {

Journal* g_journal = nullptr;
// Does nothing while no journal is set, so objects made or dropped outside a test's span are
// harmless.
void Note(const std::string& s) {
    if (g_journal) g_journal->push_back(s);
}

class Profile : public engine::LazySingleton<Profile> {
public:
    Profile() { Note("profile made"); }
    ~Profile() { Note("profile dropped"); }
    int level = 1;
};

class Inventory : public engine::LazySingleton<Inventory> {
public:
    Inventory() { Note("inventory made"); }
    ~Inventory() { Note("inventory dropped"); }
};

struct StaticState {
    StaticState() { Note("static made"); }
    ~StaticState() { Note("static cleared"); }
    int count = 0;
};
// constinit rules out construction work at program start; the StaticState inside is made on first
// use through the arrow.
constinit engine::WorldLocal<StaticState> s_state;

struct Backend {
    ~Backend() { Note("service saved"); }
};

// Writes to the profile from its destroyed hook, as scene code does.
class Saver : public engine::Behaviour {
public:
    std::string tag;
    void OnApplicationQuit() override { Note(tag + " quit"); }
    void OnDestroy() override {
        Profile::Instance().level = 5;
        Note(tag + " destroyed");
    }
};

class RegistryTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_journal = &journal;
    }
    void TearDown() override {
        // The base teardown comes first so that entries written during it still find the journal;
        // the pointer is cleared before the journal member dies.
        WorldTest::TearDown();
        g_journal = nullptr;
    }
    Journal journal;
};

TEST_F(RegistryTest, LazySingletonIsMadeOnFirstUseAndRebuiltAfterDrop) {
    EXPECT_FALSE(Profile::Exists());
    Profile::Instance().level = 9;
    EXPECT_EQ(&Profile::Instance(), &Profile::Instance());
    Profile::Drop();
    EXPECT_FALSE(Profile::Exists());
    EXPECT_EQ(Profile::Instance().level, 1);
    EXPECT_EQ(journal, (Journal{"profile made", "profile dropped", "profile made"}));
}

TEST_F(RegistryTest, WorldLocalIsFreshInEveryWorld) {
    s_state->count = 3;
    ResetWorld();
    // Has to precede the next line, whose arrow access creates the state again.
    EXPECT_FALSE(s_state.Exists());
    EXPECT_EQ(s_state->count, 0);
}

TEST_F(RegistryTest, TeardownRunsInItsFixedOrder) {
    // Inventory is made before Profile, so newest first means Profile is dropped before it.
    Inventory::Instance();
    Profile::Instance();
    s_state->count = 1;
    world().Service<Backend>();
    auto* scene = GameObject::Create("scene object");
    scene->AddComponent<Saver>()->tag = "scene";
    auto* kept = GameObject::Create("kept object");
    kept->AddComponent<Saver>()->tag = "kept";
    world().MoveToKeptScene(kept);
    // Discards the creation entries, leaving just the teardown to compare.
    journal.clear();
    ResetWorld();
    // Destroyed hooks still reach the singletons; singletons go newest first.
    EXPECT_EQ(journal, (Journal{"scene quit", "kept quit", "scene destroyed", "kept destroyed", "profile dropped",
                                "inventory dropped", "static cleared", "service saved"}));
}

class LateUser : public engine::Behaviour {};

TEST_F(RegistryTest, SingletonUsedAfterTeardownDroppedItIsNotResurrected) {
    struct LateService {
        // The first use of Profile in this test happens here, while the world is ending. The
        // instance is made and dropped again before ResetWorld returns, so none is left for the
        // new world.
        ~LateService() { Profile::Instance().level = 2; }
    };
    world().Service<LateService>();
    journal.clear();
    engine::log_config::SetEcho(false);
    ResetWorld();
    EXPECT_EQ(journal, (Journal{"profile made", "profile dropped"}));
    EXPECT_FALSE(Profile::Exists());
}

}  // namespace
