/*
 * Checks a cache that hands out icons, shared model instances and fresh model copies. An icon is
 * loaded by path on the first request and then kept until DataClear(), while a failed load is
 * tried again. An acquired model is one shared instance that is lent, reset and parked again on
 * release, under the lobby loader while that exists and under a hidden container afterwards.
 * Copies are separate objects without a parent. The tests fill the fixture's tables first, then
 * create the loader, and watch results through events, parents and log lines.
 */
#include "game/core/resource_manager.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/barber_resource_loader.hpp"
#include "tests/game/core/model_cache_fixture.hpp"

namespace game_test {

// A skill enumeration as the vehicle table has one.
enum class Skill : int32_t { Null = 0, Glide = 4 };
inline constexpr engine::EnumEntry<Skill> kSkillNames[] = {{Skill::Null, "Null"}, {Skill::Glide, "Glide"}};
// Placed in the same namespace as Skill, so that a template can find it by argument-dependent
// lookup. It turns Skill::Glide into "Glide", the name expected for the skill's sprite.
constexpr std::span<const engine::EnumEntry<Skill>> EnumNamesOf(Skill) { return kSkillNames; }

namespace {

using engine::GameObject;
using engine::Vector3;
using game::BarberResourceLoader;
using game::ResourceManager;
using Sprite = ResourceManager::SpritePtr;

// Compares by distance with a small tolerance, as rotations leave rounding errors that an exact
// comparison would trip over.
bool Near(const Vector3& a, const Vector3& b) { return (a - b).Magnitude() < 1e-4f; }

// An inventory item as far as its icon goes.
struct HeldItem {
    int32_t ID() const { return 777; }
};

class ResourceManagerTest : public ModelCacheTest {
protected:
    ResourceManager& Cache() { return ResourceManager::Instance(); }

    // The lobby's loader on an object of the current scene.
    BarberResourceLoader* MakeLobbyLoader() {
        return GameObject::Create("BarberResourceLoader")->AddComponent<BarberResourceLoader>();
    }
    // Customers 10 and 11 share one model, "cup_a", and costume 1 of character 0 is "pelmo_01".
    // Call this before MakeLobbyLoader(), as the tests here do, so the loader finds the tables
    // filled.
    void UseLobbyTables() {
        costumes = {{0, 0, "pelmo_00"}, {0, 1, "pelmo_01"}, {1, 0, "cc_00"}};
        customers = {{10, "cup_a"}, {11, "cup_a"}, {12, "cup_b"}};
        materials = {{5, "hair_5"}, {47, "hair_47"}};
    }
    // The subtraction is unsigned, so it only makes sense while the log has not been cleared since
    // the count was taken.
    size_t NewLogLines(size_t before) const { return LogLines().size() - before; }
};

TEST_F(ResourceManagerTest, IconsLoadByTheirPathAndStayCachedForTheInstance) {
    struct Case {
        const char* what;
        std::function<Sprite(ResourceManager&)> get;
        const char* spriteName;
    };
    // An item with a known member name uses that name, so 1 gives "COIN"; 777 has none and uses
    // its number. A set product takes its own file name, "pkg_01", whereas a single product falls
    // back on the icon of its item.
    const std::vector<Case> cases = {
        {"item member", [](ResourceManager& m) { return m.GetIcon(1); }, "COIN"},
        {"item without a member name", [](ResourceManager& m) { return m.GetIcon(777); }, "777"},
        {"held item", [](ResourceManager& m) { return m.GetIcon(HeldItem{}); }, "777"},
        {"set product",
         [](ResourceManager& m) {
             return m.GetIcon(ResourceManager::ProductIcon{7, true, "pkg_01", 0});
         },
         "pkg_01"},
        {"single product",
         [](ResourceManager& m) {
             return m.GetIcon(ResourceManager::ProductIcon{8, false, "", 777});
         },
         "777"},
        {"vehicle skill", [](ResourceManager& m) { return m.GetVehicleSkillIcon(Skill::Glide); }, "Glide"},
        {"vehicle skill, small", [](ResourceManager& m) { return m.GetVehicleSkillIconMini(Skill::Glide); }, "Glide"},
    };
    std::vector<Sprite> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite sprite = c.get(Cache());
        EXPECT_TRUE(sprite);
        if (sprite) {
            EXPECT_EQ(sprite->name, c.spriteName);
        }
        // Null results are stored as well, to keep the positions in this list in step with the
        // cases compared below.
        first.push_back(sprite);
    }
    // With the sprites gone from the content, the cache still has them.
    WriteContent({});
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(cases[i].get(Cache()), first[i]);
    }
}

// A failed load must not be remembered as the answer: once the content has the sprite, the same
// request succeeds without a DataClear(). Only the warning is remembered, so repeated requests do
// not flood the log.
TEST_F(ResourceManagerTest, AMissingIconIsAskedForAgainUntilItIsThere) {
    WriteContent({});
    EXPECT_FALSE(Cache().GetIcon(1));
    EXPECT_FALSE(Cache().GetIcon(1));
    // Logged once, not once per request.
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Sprite/ItemIcon/COIN"));

    WriteContent({"Sprite/ItemIcon/COIN"});
    Sprite found = Cache().GetIcon(1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "COIN");
}

// The content is emptied before the clear, so a sprite that still came back could only be from the
// cache.
TEST_F(ResourceManagerTest, AfterDataClearIconsAreLoadedAgain) {
    ASSERT_TRUE(Cache().GetIcon(1));
    WriteContent({});
    ResourceManager::DataClear();
    EXPECT_FALSE(Cache().GetIcon(1));
}

TEST_F(ResourceManagerTest, AnUnsafeIconFileNameLoadsNothingAndLogsOnce) {
    // File names that climb out of the folder, contain a separator or start at the root are
    // refused, each with one error naming the product.
    for (const char* name : {"../../x", "a/b", "/etc/x", "..", ""}) {
        SCOPED_TRACE(name);
        const size_t before = LogLines().size();
        EXPECT_FALSE(Cache().GetIcon(ResourceManager::ProductIcon{7, true, name, 0}));
        EXPECT_EQ(NewLogLines(before), 1u);
        // Without a new line, back() would show the line of an earlier case, or read from an empty
        // log.
        if (NewLogLines(before) != 1u) continue;
        EXPECT_EQ(LogLines().back().level, engine::LogLevel::Error);
        EXPECT_NE(LogLines().back().text.find("product 7 icon"), std::string::npos);
    }
}

TEST_F(ResourceManagerTest, AnAcquireLendsTheParkedInstanceAndAReleaseParksItAgain) {
    UseLobbyTables();
    BarberResourceLoader* loader = MakeLobbyLoader();
    GameObject* requester = GameObject::Create("CharacterTab");
    std::vector<std::pair<const engine::Object*, GameObject*>> acquired, released;
    auto a = Cache().OnCharacterModelAcquired.Subscribe(
        [&](const engine::Object* r, GameObject* m) { acquired.emplace_back(r, m); });
    auto onReleased = Cache().OnCharacterModelReleased.Subscribe(
        [&](const engine::Object* r, GameObject* m) { released.emplace_back(r, m); });

    GameObject* model = Cache().AcquireGameCharacterModel(requester, 0, 1);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform().Parent(), &loader->transform());
    EXPECT_FALSE(model->ActiveSelf());  // lent as it was parked

    // The borrower shows it somewhere of its own.
    GameObject* stage = GameObject::Create("Stage");
    stage->transform().SetPosition(Vector3(3.0f, 0.0f, 0.0f));
    model->transform().SetParent(&stage->transform());
    model->transform().SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    model->transform().SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
    model->transform().SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    model->SetActive(true);

    // A second borrower gets the very same object, reset.
    EXPECT_EQ(Cache().AcquireGameCharacterModel(requester, 0, 1), model);
    EXPECT_TRUE(Near(model->transform().LocalPosition(), Vector3::Zero()));
    EXPECT_TRUE(Near(model->transform().LocalScale(), Vector3::One()));
    // The rotation is checked by what it does to the forward vector. The 90 degrees set above
    // would turn it to the side, so an unreset rotation fails.
    EXPECT_TRUE(Near(model->transform().LocalRotation() * Vector3::Forward(), Vector3::Forward()));

    model->transform().SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    Cache().ReleaseCharacterModel(requester, model);
    EXPECT_EQ(model->transform().Parent(), &loader->transform());
    EXPECT_FALSE(model->ActiveSelf());
    EXPECT_TRUE(Near(model->transform().LocalPosition(), Vector3::Zero()));
    EXPECT_TRUE(Near(model->transform().LocalScale(), Vector3::One()));

    // A costume without a model: none, and the event still tells.
    EXPECT_EQ(Cache().AcquireGameCharacterModel(requester, 5, 5), nullptr);

    using Entry = std::pair<const engine::Object*, GameObject*>;
    // The events come in order of the calls, and the failed request is reported too, with a null
    // model. Listeners must therefore be ready for null.
    EXPECT_EQ(acquired, (std::vector<Entry>{{requester, model}, {requester, model}, {requester, nullptr}}));
    EXPECT_EQ(released, (std::vector<Entry>{{requester, model}}));
}

TEST_F(ResourceManagerTest, HairMaterialsAreLentByIdTextAndParkUnderTheLobbyLoader) {
    UseLobbyTables();
    BarberResourceLoader* loader = MakeLobbyLoader();
    // The id arrives as text, and "47" finds the material "hair_47". A second request returns the
    // same instance, not another clone.
    GameObject* deco = Cache().AcquireDecoModel("47");
    ASSERT_TRUE(deco);
    EXPECT_EQ(deco->Name(), "hair_47(Clone)");
    EXPECT_EQ(Cache().AcquireDecoModel("47"), deco);

    GameObject* slot = GameObject::Create("Slot");
    deco->transform().SetParent(&slot->transform());
    deco->SetActive(true);
    Cache().ReleaseDecoModel(deco);
    EXPECT_EQ(deco->transform().Parent(), &loader->transform());
    EXPECT_FALSE(deco->ActiveSelf());

    EXPECT_EQ(Cache().AcquireDecoModel("99"), nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "99"));
}

TEST_F(ResourceManagerTest, WithTheLobbyGoneAReleaseParksUnderTheHiddenParent) {
    UseLobbyTables();
    engine::SceneManager::Register("Main", [this] { MakeLobbyLoader(); });
    engine::SceneManager::Register("InGame", [] {});
    GameObject* gameLoader = GameObject::Create("GameLoader");
    engine::DontDestroyOnLoad(gameLoader);
    GameObject* hidden = ResourceManager::MakeHiddenObjectContainer(*gameLoader);
    int finished = 0;
    // No preloader in this scene: nothing to wait for, loading goes on.
    Cache().StartPreloading(engine::Callback<>::Free([&finished] { ++finished; }), hidden);
    // With no preloader to wait for, the callback has already run when StartPreloading returns.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no model preloader"));

    engine::SceneManager::LoadScene("Main");
    // The loaded scene is in place only after a step, so the loader must not be used before it.
    Step();
    // The runner keeps the hero model on an object of its own.
    GameObject* holder = GameObject::Create("RunnerHolder");
    engine::DontDestroyOnLoad(holder);
    // Held by a Ref because the scene change may destroy the model: a Ref then tests as false,
    // whereas a plain pointer would dangle.
    engine::Ref<GameObject> hero = Cache().AcquireGameCharacterModel(nullptr, 0, 0);
    ASSERT_TRUE(hero);
    // Moved under an object that outlives scene changes, the hero survives the lobby. The other
    // model stays under the loader and is destroyed with it, after which the cache gives null for
    // it.
    hero->transform().SetParent(&holder->transform());
    engine::Ref<GameObject> other = Cache().AcquireGameCharacterModel(nullptr, 1, 0);
    ASSERT_TRUE(other);

    engine::SceneManager::LoadScene("InGame");
    Step();
    EXPECT_FALSE(BarberResourceLoader::Instance);
    EXPECT_FALSE(other);  // went with the lobby
    EXPECT_EQ(Cache().AcquireGameCharacterModel(nullptr, 1, 0), nullptr);
    ASSERT_TRUE(hero);
    Cache().ReleaseCharacterModel(nullptr, hero.Get());
    EXPECT_EQ(hero->transform().Parent(), &hidden->transform());
}

TEST_F(ResourceManagerTest, CopiesAreNewObjectsOfTheirOwn) {
    UseLobbyTables();
    MakeLobbyLoader();
    struct Case {
        const char* what;
        std::function<GameObject*()> copy;
        const char* name;
        GameObject* cached;  // the instance it must not be
        Vector3 forward;
    };
    // The doubled "(Clone)" on the guest and the hair material shows that they are copied from an
    // instance that was itself a clone; the character and the item carry it once. The cached
    // column is null where the case has no lent instance to compare with.
    const std::vector<Case> cases = {
        {"character", [this] { return Cache().CopyGameCharacterModel(0, 1); }, "pelmo_01(Clone)",
         Cache().AcquireGameCharacterModel(nullptr, 0, 1), Vector3::Forward()},
        {"guest", [this] { return Cache().CopyGameGuestModel(nullptr, 11); }, "cup_a(Clone)(Clone)", nullptr,
         Vector3::Forward()},
        {"hair material", [this] { return Cache().CopyDecoModel("5"); }, "hair_5(Clone)(Clone)",
         Cache().AcquireDecoModel("5"), Vector3::Forward()},
        {"item", [this] { return Cache().LoadItemModel(1); }, "COIN(Clone)", nullptr, Vector3::Forward()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* copy = c.copy();
        EXPECT_TRUE(copy);
        if (!copy) continue;
        EXPECT_EQ(copy->Name(), c.name);
        EXPECT_NE(copy, c.cached);
        EXPECT_TRUE(Near(copy->transform().Forward(), c.forward));
        // A copy starts without a parent, so placing it is up to the caller.
        EXPECT_EQ(copy->transform().Parent(), nullptr);
    }
}

TEST_F(ResourceManagerTest, ACopyThatCannotBeMadeIsNoneWithItsLogLine) {
    UseLobbyTables();
    MakeLobbyLoader();
    struct Case {
        const char* what;
        std::function<GameObject*()> copy;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"unknown costume", [this] { return Cache().CopyGameCharacterModel(9, 9); }, "9_9"},
        {"unknown customer", [this] { return Cache().CopyGameGuestModel(nullptr, 99); }, "CopyGuestModel Failed"},
        {"material not preloaded", [this] { return Cache().CopyDecoModel("99"); }, "material_model Failed id : 99"},
        {"item without a model", [this] { return Cache().LoadItemModel(2); }, "ArtResources/Prefabs/Item/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.copy(), nullptr);
        EXPECT_TRUE(LogContains(c.logged));
    }
}

TEST_F(ResourceManagerTest, ToysAndUICharactersHaveNoModelsAndStillTellTheirListeners) {
    int calls = 0;
    int withModel = 0;
    auto count = [&](const engine::Object*, GameObject* m) {
        ++calls;
        withModel += m ? 1 : 0;
    };
    auto c = Cache().OnCharacterModelAcquired.Subscribe(count);
    auto t = Cache().OnToyModelAcquired.Subscribe(count);
    UseLobbyTables();
    MakeLobbyLoader();
    EXPECT_EQ(Cache().AcquireGameToyModel(nullptr, 3), nullptr);
    EXPECT_EQ(Cache().AcquireUICharacterModel(nullptr, 0, 0), nullptr);  // only the game map is filled
    EXPECT_EQ(Cache().AcquireUIVehicleModel(nullptr, 0, 0), nullptr);
    // One call comes from the toy event and one from the character event. The vehicle request is
    // not counted, as neither of the two subscribed events is raised for it.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(withModel, 0);
}

}  // namespace
}  // namespace game_test
