/*
 * Runs small country tables, handed to the loader as text, through the lookups by code and by ID,
 * and follows the network country code from a fake device into SharedData. The manager is reached
 * through a singleton, so loading, clearing and setting the device in a test act on the same
 * object that the lookups then read. A test that reads currentMCC creates its SharedData component
 * first, because the manager writes the code there.
 */
#include "game/data/country_data_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "game/core/shared_data.hpp"
#include "platform/device/fake_device_info.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::CountryDataManager;

class CountryDataTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The fake is made for each test but reaches the manager only through SetDeviceInfo, so a
        // test that skips that call runs without a device.
        m_device = std::make_shared<platform::FakeDeviceInfo>();
    }
    CountryDataManager& Countries() { return CountryDataManager::Instance(); }
    void Load(const std::string& rows) { game::MakeCountryDataLoader()->SetData("ID,Name,Code\n" + rows); }
    game::SharedData& MakeShared() {
        return *engine::GameObject::Create("SharedData")->AddComponent<game::SharedData>();
    }
    // Folds a missing row into -1, which no table here uses as an ID.
    int32_t IdOfCode(const std::string& code) {
        std::optional<game::CountryData> row = Countries().GetCountryDataByCode(code);
        return row ? row->ID : -1;
    }

    std::shared_ptr<platform::FakeDeviceInfo> m_device;
};

TEST_F(CountryDataTest, CodesMatchUpperCasedArgumentFirstRowWins) {
    // Two rows share DE: the code finds 49, the earlier one, while 50 stays reachable by its ID.
    Load("82,Korea,KR\n49,Germany,DE\n50,Deutschland,DE\n7,lower,us\n");
    EXPECT_EQ(IdOfCode("kr"), 82);
    EXPECT_EQ(IdOfCode("KR"), 82);
    EXPECT_EQ(IdOfCode("de"), 49);
    // A code written in lower case in the table is never found.
    EXPECT_EQ(IdOfCode("us"), -1);
    EXPECT_EQ(IdOfCode(""), -1);
    EXPECT_EQ(Countries().GetCountryDataByID(50)->Name, "Deutschland");
    EXPECT_FALSE(Countries().GetCountryDataByID(1).has_value());
    ASSERT_TRUE(Countries().CountryDataArray().has_value());
    EXPECT_EQ(Countries().CountryDataArray()->size(), 4u);
}

TEST_F(CountryDataTest, NoListBeforeTheLoadAndAfterAClear) {
    EXPECT_FALSE(Countries().CountryDataArray().has_value());
    EXPECT_FALSE(Countries().GetCountryDataByCode("KR").has_value());
    Load("82,Korea,KR\n");
    game::MakeCountryDataLoader()->DataClear();
    EXPECT_FALSE(Countries().CountryDataArray().has_value());
    EXPECT_FALSE(Countries().GetCountryDataByCode("KR").has_value());
}

TEST_F(CountryDataTest, NetworkCodeIsKeptInSharedDataAsItComes) {
    game::SharedData& shared = MakeShared();
    Countries().SetDeviceInfo(m_device);
    Load("82,Korea,KR\n");
    struct Case {
        std::string network;
        std::optional<int32_t> id;
    };
    // The lookup upper-cases "kr" to reach row 82, yet SharedData keeps "kr" as the device gave
    // it. A code without a row gives no ID but is still stored.
    for (const Case& c : {Case{"kr", 82}, Case{"de", std::nullopt}, Case{"", std::nullopt}}) {
        m_device->SetNetworkCountryCode(c.network);
        EXPECT_EQ(Countries().GetSystemCountryCode(), c.network);
        EXPECT_EQ(shared.currentMCC, c.network);
        EXPECT_EQ(Countries().GetSystemCountryID(), c.id) << c.network;
    }
    m_device->SetNetworkCountryCode("fr");
    // GetMCC alone is enough to refresh the shared code.
    Countries().GetMCC();
    EXPECT_EQ(shared.currentMCC, "fr");
}

TEST_F(CountryDataTest, WithoutADeviceTheCodeIsEmptyAndTheLoadingGoesOn) {
    game::SharedData& shared = MakeShared();
    // Filled beforehand to prove that the empty code overwrites an older one.
    shared.currentMCC = "xx";
    EXPECT_EQ(Countries().GetSystemCountryCode(), "");
    EXPECT_EQ(shared.currentMCC, "");
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no device to ask for the network country code"));
}

TEST_F(CountryDataTest, ValidationWantsTwoUpperCaseLetters) {
    // Only KR passes. Lower case, three letters and an empty code each count once, which makes 3.
    Load("82,Korea,KR\n7,lower,us\n8,long,USA\n9,none,\n");
    EXPECT_EQ(game::ValidateCountryData(), 3);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "country 7 has code \"us\""));
}

}  // namespace
