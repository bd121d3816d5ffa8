/*
 * Runs the vehicle preload and the lobby loader through real scene loads and frame steps, then
 * checks what the shared model cache lends out. The fixture registers the scenes, builds a kept
 * object with a hidden parent and enters "Loading", so a preloader is there before a test body
 * starts. A test fills the tables it needs, then calls Preload or loads "Main", and reads the
 * result through Cache(). Scene changes and destruction are checked after a Step, and Ref handles
 * show whether an object outlived them.
 */
#include "game/core/resource_pre_loader.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/math/vector.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/core/barber_resource_loader.hpp"
#include "game/core/resource_manager.hpp"
#include "tests/game/core/model_cache_fixture.hpp"

namespace game_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::BarberResourceLoader;
using game::ResourceManager;
using game::ResourcePreLoader;

// The tolerance absorbs the rounding that turning a model leaves in its forward vector.
bool Near(const Vector3& a, const Vector3& b) { return (a - b).Magnitude() < 1e-4f; }

// A sorted set makes the comparison independent of the map's own order, and it leaves the models
// out.
std::set<std::string> Keys(const ResourceManager::ModelMap& map) {
    std::set<std::string> keys;
    for (const auto& [key, model] : map) keys.insert(key);
    return keys;
}

// The loading chain's side: a kept "GameLoader" with the hidden parent, and
// a "Loading" scene that holds the preloader.
class PreloadTest : public ModelCacheTest {
protected:
    // The scenes must be registered before LoadScene names one, and the Step has to follow it
    // before Instance is looked at. "InGame" is empty on purpose: loading it only takes the
    // previous scene away.
    void SetUp() override {
        ModelCacheTest::SetUp();
        engine::SceneManager::Register(
            "Loading", [] { GameObject::Create("ResourcePreLoader")->AddComponent<ResourcePreLoader>(); });
        engine::SceneManager::Register(
            "Main", [] { GameObject::Create("BarberResourceLoader")->AddComponent<BarberResourceLoader>(); });
        engine::SceneManager::Register("InGame", [] {});
        MakeGameLoader();
        engine::SceneManager::LoadScene("Loading");
        Step();
        ASSERT_TRUE(ResourcePreLoader::Instance);
    }

    // Also called a second time after a restart, when both old handles are empty. The hidden
    // parent belongs to the kept object, so it survives scene loads but goes when gameLoader is
    // destroyed.
    void MakeGameLoader() {
        gameLoader = GameObject::Create("GameLoader");
        engine::DontDestroyOnLoad(gameLoader.Get());
        hidden = ResourceManager::MakeHiddenObjectContainer(*gameLoader);
    }

    // Starts the preload and steps until its callback; the frames it took.
    int Preload(int maxFrames = 100) {
        // Reset here so that a second preload in the same test counts only its own callback.
        finished = 0;
        ResourceManager::Instance().StartPreloading(engine::Callback<>::Free([this] { ++finished; }), hidden.Get());
        EXPECT_EQ(finished, 0);  // never at once
        // Counting starts at 1, so the result includes the frame in which the callback ran. A
        // preload that never finishes gives -1, which the ASSERT_GT(Preload(), 0) checks turn into
        // a failure.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step();
            if (finished > 0) return frame;
        }
        return -1;
    }

    ResourceManager& Cache() { return ResourceManager::Instance(); }

    Ref<GameObject> gameLoader;
    Ref<GameObject> hidden;
    int finished = 0;
};

TEST_F(PreloadTest, BuildsOneInstancePerVehicleAndCallsBackAfterSomeFrames) {
    // Three rows name only two different models, wing_ui and wing_game, hence two loads. Rows 10
    // and 11 each need a UI copy while row 12 has no UI name, hence two copies. The sum is 1 + 1 +
    // 8 + 1 + 2 = 13 frames.
    vehicles = {{10, "wing_ui", "wing_game"}, {11, "wing_ui", "wing_game"}, {12, "", "wing_game"}};
    // One frame to start, one before the loads; each of the two loads takes
    // the resource module's two frames plus two idle ones; then one frame to
    // start the copies and one after each of the two copies.
    EXPECT_EQ(Preload(), 1 + 1 + 2 * (2 + 2) + 1 + 2);
    EXPECT_EQ(finished, 1);

    GameObject* first = Cache().AcquireUIVehicleModel(nullptr, 10, 0);
    GameObject* second = Cache().AcquireUIVehicleModel(nullptr, 11, 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);  // one template, two instances
    EXPECT_EQ(first->Name(), "wing_ui(Clone)");
    EXPECT_EQ(Cache().AcquireUIVehicleModel(nullptr, 12, 0), nullptr);  // no UI model
    // Only the UI models are instantiated, parked inactive.
    EXPECT_EQ(hidden->transform().ChildCount(), 2u);
    EXPECT_EQ(first->transform().Parent(), &hidden->transform());
    EXPECT_FALSE(first->ActiveSelf());

    // The UI and the game map share the instance; each acquire turns it.
    EXPECT_TRUE(Near(first->transform().Forward(), Vector3::Back()));
    // The check for Back has to come before this call, because the same object is then turned
    // round to Forward.
    EXPECT_EQ(Cache().AcquireGameVehicleModel(nullptr, 10, 0), first);
    EXPECT_TRUE(Near(first->transform().Forward(), Vector3::Forward()));

    // Plays the borrower: the model is moved under another parent and switched on, so that the
    // release has both changes to undo.
    GameObject* wingTab = GameObject::Create("WingTab");
    first->transform().SetParent(&wingTab->transform());
    first->SetActive(true);
    int released = 0;
    auto token = Cache().OnVehicleModelReleased.Subscribe(
        [&](const engine::Object* r, GameObject* m) { released += (r == wingTab && m == first) ? 1 : 0; });
    Cache().ReleaseVehicleModel(wingTab, first);
    EXPECT_EQ(first->transform().Parent(), &hidden->transform());
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(released, 1);
}

TEST_F(PreloadTest, AnEmptyVehicleTableStillCallsBackWithEmptyMaps) {
    EXPECT_EQ(Preload(), 3);  // start, the load step's frame, the create step's frame
    // With empty maps a lookup gives null, for vehicles and toys alike.
    EXPECT_EQ(Cache().AcquireUIVehicleModel(nullptr, 0, 0), nullptr);
    EXPECT_EQ(Cache().AcquireGameToyModel(nullptr, 0), nullptr);
    EXPECT_EQ(hidden->transform().ChildCount(), 0u);
}

TEST_F(PreloadTest, AVehicleModelThatCannotBeLoadedMakesNoInstance) {
    // Row 10 has a well-formed name with nothing behind it, while row 11 is turned down for the
    // name itself. Row 12 comes last to show that neither failure stops the rows after it. The
    // frame count is left open here; only the callback is required.
    vehicles = {{10, "no_such_wing", "wing_game"}, {11, "../x", "wing_game"}, {12, "wing_ui", "wing_game"}};
    ASSERT_GT(Preload(), 0);
    EXPECT_EQ(Cache().AcquireUIVehicleModel(nullptr, 10, 0), nullptr);
    EXPECT_EQ(Cache().AcquireUIVehicleModel(nullptr, 11, 0), nullptr);
    EXPECT_TRUE(Cache().AcquireUIVehicleModel(nullptr, 12, 0));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "ArtResources/Prefabs/Wing/no_such_wing"));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "not a plain file name"));
}

TEST_F(PreloadTest, ACompletionReachesOnlyTheManagerThatIsWaitingForIt) {
    vehicles = {{10, "wing_ui", "wing_game"}};
    ASSERT_GT(Preload(), 0);
    GameObject* wing = Cache().AcquireUIVehicleModel(nullptr, 10, 0);
    ASSERT_TRUE(wing);

    // The manager stopped listening when its completion came.
    const ResourceManager::ModelMap empty;
    // If the manager still took these empty maps, it would show as a second callback or as a lost
    // model for vehicle 10.
    ResourcePreLoader::Instance->OnCompleteLoadEvent.Raise(nullptr, nullptr, nullptr, nullptr, &empty, &empty, nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Cache().AcquireUIVehicleModel(nullptr, 10, 0), wing);

    // A soft restart while a preload runs: its completion reaches nobody.
    int oldCalls = 0;
    // No Step lies between the start and DataClear, so the preload is still under way when the
    // cache is dropped.
    Cache().StartPreloading(engine::Callback<>::Free([&oldCalls] { ++oldCalls; }), hidden.Get());
    ResourceManager::DataClear();
    // The routines are run to their end, with a limit of 100 frames. The assertion after the loop
    // matters: if a routine were still running, zero calls would prove nothing.
    for (int i = 0; i < 100 && engine::RunningRoutineCount() > 0; ++i) Step();
    ASSERT_EQ(engine::RunningRoutineCount(), 0u);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(Cache().AcquireUIVehicleModel(nullptr, 10, 0), nullptr);
}

TEST_F(PreloadTest, PreloadedVehiclesOutliveSceneLoadsAndGoWithTheRestart) {
    vehicles = {{10, "wing_ui", "wing_game"}};
    ASSERT_GT(Preload(), 0);
    // Held as a Ref because the test later asks whether the object still exists, which a raw
    // pointer cannot tell.
    Ref<GameObject> wing = Cache().AcquireGameVehicleModel(nullptr, 10, 0);
    ASSERT_TRUE(wing);

    engine::SceneManager::LoadScene("Main");
    Step();
    // The preloader is part of the "Loading" scene and goes with it, while the model hangs under
    // the kept hidden parent and stays.
    EXPECT_FALSE(ResourcePreLoader::Instance);
    ASSERT_TRUE(wing);
    EXPECT_EQ(Cache().AcquireGameVehicleModel(nullptr, 10, 0), wing.Get());
    EXPECT_EQ(wing->transform().Parent(), &hidden->transform());

    // The soft restart: the cache is dropped and the kept loader destroyed.
    ResourceManager::DataClear();
    // Destroying the kept object takes the hidden parent and the parked model along. The handles
    // are read only after the Step below, when the destruction and the scene load have both been
    // carried out.
    engine::Destroy(gameLoader.Get());
    engine::SceneManager::LoadScene("Loading");
    Step();
    EXPECT_FALSE(wing);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(Cache().AcquireGameVehicleModel(nullptr, 10, 0), nullptr);

    // The next loading chain builds a new parent and fills the cache again.
    MakeGameLoader();
    ASSERT_GT(Preload(), 0);
    GameObject* again = Cache().AcquireGameVehicleModel(nullptr, 10, 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->transform().Parent(), &hidden->transform());
}

TEST_F(PreloadTest, TheLobbyLoaderBuildsEachModelOnceUnderItself) {
    // Costumes are keyed by their two numbers, as in "0_1", customers by model name and materials
    // by number. Five costume rows leave two models, since two cannot be loaded and the last
    // repeats 0_0. The three customer rows share two names, and the third material row repeats key
    // 5.
    costumes = {{0, 0, "pelmo_00"}, {0, 1, "pelmo_01"}, {1, 0, "no_such_costume"}, {1, 1, "../x"}, {0, 0, "pelmo_01"}};
    customers = {{10, "cup_a"}, {11, "cup_a"}, {12, "cup_b"}};
    materials = {{5, "hair_5"}, {47, "hair_47"}, {5, "hair_47"}};
    engine::SceneManager::LoadScene("Main");
    Step();
    BarberResourceLoader* loader = BarberResourceLoader::Instance.Get();
    ASSERT_TRUE(loader);

    EXPECT_EQ(Keys(loader->CharacterModels()), (std::set<std::string>{"0_0", "0_1"}));
    EXPECT_EQ(Keys(loader->CustomerModels()), (std::set<std::string>{"cup_a", "cup_b"}));
    EXPECT_EQ(Keys(loader->MaterialModels()), (std::set<std::string>{"5", "47"}));
    // The first row of a key wins.
    EXPECT_EQ(loader->CharacterModels().Find("0_0")->Get()->Name(), "pelmo_00(Clone)");
    EXPECT_EQ(loader->MaterialModels().Find("5")->Get()->Name(), "hair_5(Clone)");
    // Two models of each kind make 6 children; failed and repeated rows leave nothing behind.
    EXPECT_EQ(loader->transform().ChildCount(), 6u);
    for (size_t i = 0; i < loader->transform().ChildCount(); ++i) {
        EXPECT_FALSE(loader->transform().GetChild(i)->gameObject().ActiveSelf());
    }
    EXPECT_TRUE(LogContains(
        engine::LogLevel::Error,
        "no_such_costume을 찾을수없습니다. Resources에 no_such_costume을 넣거나 GoogleDocs를 수정해주세요."));
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "not a plain file name"));

    // The cache lends exactly these instances; two guest kinds share one model.
    EXPECT_EQ(Cache().AcquireGameCharacterModel(nullptr, 0, 1), loader->CharacterModels().Find("0_1")->Get());
    EXPECT_EQ(Cache().AcquireDecoModel("47"), loader->MaterialModels().Find("47")->Get());
    // Guests are handed out through a copy call, so they are compared by name and not by pointer
    // with the loader's own instances.
    GameObject* guest10 = Cache().CopyGameGuestModel(nullptr, 10);
    GameObject* guest11 = Cache().CopyGameGuestModel(nullptr, 11);
    ASSERT_TRUE(guest10 && guest11);
    EXPECT_EQ(guest10->Name(), guest11->Name());
}

TEST_F(PreloadTest, EveryLobbyVisitReplacesTheCacheMapsWithFreshInstances) {
    costumes = {{0, 0, "pelmo_00"}};
    materials = {{5, "hair_5"}};
    engine::SceneManager::LoadScene("Main");
    Step();
    Ref<GameObject> firstHero = Cache().AcquireGameCharacterModel(nullptr, 0, 0);
    ASSERT_TRUE(firstHero);

    engine::SceneManager::LoadScene("InGame");
    Step();
    EXPECT_FALSE(firstHero);  // the lobby's instances went with it
    // The cache must answer null for an instance that died with its scene, and must not hand out a
    // dangling pointer.
    EXPECT_EQ(Cache().AcquireGameCharacterModel(nullptr, 0, 0), nullptr);
    EXPECT_EQ(Cache().CopyDecoModel("5"), nullptr);

    engine::SceneManager::LoadScene("Main");
    Step();
    GameObject* secondHero = Cache().AcquireGameCharacterModel(nullptr, 0, 0);
    ASSERT_TRUE(secondHero);
    // The parent shows that the model comes from this visit. Comparing addresses would not, since
    // a new object may reuse the memory of the old one.
    EXPECT_EQ(secondHero->transform().Parent(), &BarberResourceLoader::Instance->transform());
    EXPECT_TRUE(Cache().CopyDecoModel("5"));
}

}  // namespace
}  // namespace game_test
