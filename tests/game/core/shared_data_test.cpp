/*
 * Checks the object that holds the game's shared state: flags, seated guests, a mirror of
 * preference values, and static properties kept in the preference store. The fixture boots one
 * instance, which Shared() returns, and several tests add another to show that the first stays in
 * charge. Values pass through stages that are checked separately: the mirror in localDatas, the
 * store in memory, and the file that OnDisk reads. While updates are inhibited, a forced save, a
 * quit or the end of the world brings them to disk.
 */
#include "game/core/shared_data.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/core/quit_signal.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "platform/device/fake_device_info.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace game_test {
namespace {

using game::SharedData;
using State = SharedData::InAppPurchaseState;

using SharedDataTest = PrefsTest;

TEST_F(SharedDataTest, StartsWithTheSpecifiedFields) {
    const SharedData& s = Shared();
    EXPECT_EQ(s.currentThemeType, game::ThemaType::BakeryTown);
    EXPECT_EQ(s.currentPatternType, game::PatternType::VeryEasy);
    EXPECT_EQ(s.currentEventType, SharedData::EventType::None);
    EXPECT_FALSE(s.isCloudLoad);
    EXPECT_FALSE(s.isRestart);
    EXPECT_TRUE(s.versionInfo.empty());  // no "buildinfo" resource here
    EXPECT_TRUE(s.localDatas().Empty());
    EXPECT_TRUE(s.sitGuestDats.Empty());
}

TEST_F(SharedDataTest, FirstInstanceSurvivesTheBootSceneLoadedAgain) {
    engine::SceneManager::Register("Loading",
                                   [] { engine::GameObject::Create("SharedData")->AddComponent<SharedData>(); });
    SharedData* first = SharedData::Instance.Get();
    // Setting the preference also puts the value into the mirror of the current instance, where it
    // is looked up after the reloads.
    game::PlayerPrefsLong::Create("Coin", 0)->SetValue(12);
    first->isCloudLoad = true;
    first->isRestart = true;
    // Path 2 is seated before path 1, so insertion order and sorted order differ and the final
    // comparison can tell them apart.
    first->sitGuestDats.Set({2, 1}, {5});
    first->sitGuestDats.Set({1, 3}, {7});

    // Each load creates another SharedData in the scene. The second load also removes the one the
    // first load made, which must not disturb the instance either.
    for (int load = 0; load < 2; ++load) {
        engine::SceneManager::LoadScene("Loading");
        Step();
    }
    auto* later = engine::SceneManager::FindObjectOfType<SharedData>();
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(SharedData::Instance.Get(), first);
    EXPECT_TRUE(first->isCloudLoad);
    EXPECT_TRUE(first->isRestart);
    ASSERT_NE(first->GetLocalDataKey("Coin"), nullptr);
    EXPECT_EQ(first->GetLocalDataKey("Coin")->AsInt64(), 12);

    // Seated guests come back in the order they were seated.
    std::vector<std::pair<int, int>> seats;
    for (const auto& [spot, customer] : first->sitGuestDats) seats.emplace_back(spot.pathID, customer.id);
    EXPECT_EQ(seats, (std::vector<std::pair<int, int>>{{2, 5}, {1, 7}}));
}

TEST_F(SharedDataTest, LaterObjectFillsItsOwnFieldsAndNeverBecomesInstance) {
    auto* second = engine::GameObject::Create("SharedData2")->AddComponent<SharedData>();
    EXPECT_NE(SharedData::Instance.Get(), second);
    // Creating the preference is enough to mirror its value, and the mirror entry goes to the
    // instance, not to the object made last.
    game::PlayerPrefsInteger::Create("Level", 1);
    EXPECT_TRUE(second->localDatas().Empty());
    EXPECT_NE(Shared().GetLocalDataKey("Level"), nullptr);
}

TEST_F(SharedDataTest, VersionTextComesFromTheBuildInfoResource) {
    testing_support::TempDir content{"game-core-content"};
    // The files and the content root must be ready before the component is added, since the
    // version text is checked without a Step. Each stream is a temporary that closes at the end of
    // its statement, so the text is on disk by then. A second object is used because the first was
    // booted without this resource.
    std::ofstream(content.Path() / "manifest.json")
        << R"({"resources":{"buildinfo":{"kind":"text","file":"buildinfo.txt"}}})";
    std::ofstream(content.Path() / "buildinfo.txt") << "1.2.3 (45)";
    engine::Resources::SetContentRoot(content.Path());
    auto* later = engine::GameObject::Create("SharedData2")->AddComponent<SharedData>();
    EXPECT_EQ(later->versionInfo, "1.2.3 (45)");
    EXPECT_NE(SharedData::Instance.Get(), later);
}

TEST_F(SharedDataTest, LocalDataOperations) {
    Shared().SetLocalData("a", int32_t{1});
    Shared().SetLocalData("b", "x");
    Shared().SetLocalData("c", 2.0f);
    Shared().SetLocalData("a", int32_t{3});  // replaces, keeps its place
    EXPECT_EQ(Shared().GetLocalDataKey("a")->AsInt32(), 3);
    EXPECT_EQ(Shared().GetLocalDataKey("zz"), nullptr);

    // Removal closes the gap and keeps the order, leaving a and c. Removing a key that is not
    // there changes nothing.
    Shared().RemoveLocalDataKey("b");
    Shared().RemoveLocalDataKey("missing");
    ASSERT_EQ(Shared().localDatas().Size(), 2u);
    EXPECT_EQ(Shared().localDatas().Entries()[0].first, "a");
    EXPECT_EQ(Shared().localDatas().Entries()[1].first, "c");

    // Set beforehand because clearing the mirror also resets this flag.
    Shared().isCloudLoad = true;
    Shared().ClearLocalData();
    EXPECT_FALSE(Shared().isCloudLoad);
    EXPECT_TRUE(Shared().localDatas().Empty());
}

TEST_F(SharedDataTest, StoredPropertiesAreDirectUnmirroredAndUngated) {
    // Inhibiting holds back ordinary preference updates. The properties below must still be
    // readable straight after being set, which shows that they bypass that gate.
    Prefs().Inhibit_UpdatePlayerPrefs();
    SharedData::SetGDPRAgreed(true);
    SharedData::SetTermsOfUseAgreed(true);
    SharedData::SetReviewGamePlayCount(4);
    SharedData::SetInAppPurchaseState(9, State::PurchaseSuccess);
    EXPECT_TRUE(SharedData::isGDPRAgreed());
    EXPECT_TRUE(SharedData::isTermsOfUseAgreed());
    EXPECT_EQ(SharedData::reviewGamePlayCount(), 4);
    // The record is the product id and the state number joined by a semicolon; PurchaseSuccess is
    // number 0.
    EXPECT_EQ(SharedData::inAppPurchaseState(), "9;0");
    EXPECT_TRUE(Shared().localDatas().Empty());
    EXPECT_EQ(OnDisk("GDPRAgreed"), "<absent>");  // written, not saved
    Prefs().SaveAllForce();
    EXPECT_EQ(Store().GetInt("GDPRAgreed"), 1);
    EXPECT_EQ(OnDisk("InApp_Purchase_State"), "9;0");
}

TEST_F(SharedDataTest, ReviewOpenIsTrueForAnyNonZeroInteger) {
    const std::pair<int32_t, bool> cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    // Read before anything is stored, so a missing key counts as closed.
    EXPECT_FALSE(SharedData::isReviewOpen());
    for (auto [stored, open] : cases) {
        Store().SetInt("Review_Open", stored);
        EXPECT_EQ(SharedData::isReviewOpen(), open) << stored;
    }
}

// A catalogue with a single product, so other skus take the path without a result.
class SkuTable final : public game::ProductSkuLookup {
public:
    std::optional<int32_t> FindProductIdBySku(std::string_view sku) const override {
        if (sku == "com.pack.gold") return 1004;
        return std::nullopt;
    }
};

TEST_F(SharedDataTest, PurchaseRecordIsReadAsStateAndId) {
    struct Case {
        const char* record;  // nullptr: no record stored
        bool withCatalogue;
        State state;
        int32_t id;
        bool logged;
    };
    // A record is an id, a semicolon and a state. The id may be a number or a sku, and the state a
    // number or a name. With the catalogue, "com.pack.gold;0" gives id 1004; without it, or for an
    // unknown sku, the id is 0 but the state still counts and nothing is logged. A record with a
    // missing, unknown or surplus part is rejected as a whole, giving None and 0 plus an error.
    const Case cases[] = {
        {nullptr, false, State::None, 0, false},
        {"12;0", false, State::PurchaseSuccess, 12, false},
        {"-1;1", false, State::SaveSuccess, -1, false},
        {"12;SaveSuccess", false, State::SaveSuccess, 12, false},
        {"com.pack.gold;0", true, State::PurchaseSuccess, 1004, false},
        {"com.pack.gold;0", false, State::PurchaseSuccess, 0, false},
        {"com.unknown;0", true, State::PurchaseSuccess, 0, false},
        {"garbage", false, State::None, 0, true},
        {"12;7", false, State::None, 0, true},
        {"12;0;1", false, State::None, 0, true},
        {"12;", false, State::None, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record ? c.record : "<none>");
        // Each case needs a fresh start: the same sku is read first with the catalogue and then
        // without it, and a lookup left over would give 1004 where 0 is expected.
        ResetWorld();
        Boot();
        // Written straight to the store, since the normal setter takes an id and a state and could
        // not produce the malformed records.
        if (c.record) Store().SetString("InApp_Purchase_State", c.record);
        if (c.withCatalogue) SharedData::SetProductSkuLookup(std::make_shared<SkuTable>());
        EXPECT_EQ(SharedData::GetInAppPurchaseState(), c.state);
        EXPECT_EQ(SharedData::GetInAppPurchaseId(), c.id);
        EXPECT_EQ(LogContains(engine::LogLevel::Error, "InApp_Purchase_State"), c.logged);
    }
}

TEST_F(SharedDataTest, OnlineUnlessTheDeviceReportsNoInternet) {
    // Without any device information the game counts as online.
    EXPECT_TRUE(Shared().isOnline());
    auto device = std::make_shared<platform::FakeDeviceInfo>();
    Shared().SetDeviceInfo(device);
    EXPECT_TRUE(Shared().isOnline());
    // The device is asked at each call, so a change shows at once without setting it again.
    // Carrier data is as good as any other connection.
    device->SetInternetReachability(platform::NetworkReachability::NotReachable);
    EXPECT_FALSE(Shared().isOnline());
    device->SetInternetReachability(platform::NetworkReachability::ViaCarrierData);
    EXPECT_TRUE(Shared().isOnline());
}

TEST_F(SharedDataTest, QuitFlushesHeldBackValuesThenEndsTheLoop) {
    Prefs().Inhibit_UpdatePlayerPrefs();
    game::PlayerPrefsLong::Create("Coin", 0)->SetValue(99);
    SharedData::SetReviewGamePlayCount(3);
    SharedData::Quit();
    EXPECT_TRUE(world().QuitRequested());
    // Both values are on disk with no further Step. The coin value is a long and appears as its
    // digits, while for the plain integer below OnDisk gives only a marker.
    EXPECT_EQ(OnDisk("Coin"), "99");
    EXPECT_EQ(OnDisk("Review_GamePlayCount"), "<int>");
}

// A SIGTERM (or SIGINT) ends the run like a quit: held-back values reach the
// disk through the quit notification when the loop stops.
TEST_F(SharedDataTest, TermSignalFlushesHeldBackValues) {
    // Must come before the raise, because the default action of SIGTERM would end the test
    // process.
    engine::InstallQuitSignalHandlers();
    Prefs().Inhibit_UpdatePlayerPrefs();
    game::PlayerPrefsLong::Create("Coin", 0)->SetValue(41);
    std::raise(SIGTERM);
    // The signal only leads to a quit request, which is given up to 10 frames to appear.
    for (int i = 0; i < 10 && !world().QuitRequested(); ++i) Step();
    ASSERT_TRUE(world().QuitRequested());
    EXPECT_EQ(OnDisk("Coin"), "<absent>") << "still held back while the world lives";
    // Tearing down the world sends the quit notification that writes the value. SharedData::Quit,
    // in contrast, has flushed by the time it returns.
    ResetWorld();
    EXPECT_EQ(OnDisk("Coin"), "41");
}

}  // namespace
}  // namespace game_test
