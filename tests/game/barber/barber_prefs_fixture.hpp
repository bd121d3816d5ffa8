#pragma once
// A store on disk with a small interior table loaded, in every world the
// test makes: RestartWithTable() is a new process that loads its tables
// again before the shop's collections are touched.
#include <string>
#include <vector>

#include "game/barber/inventory_registration.hpp"
#include "game/data/interior_data_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/profile/barber_inventories.hpp"
#include "game/profile/user_task_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"
#include "tests/game/data/predefined_item_table.hpp"
#include "tests/support/trace_recorder.hpp"

namespace game_test {

class BarberPrefsTest : public PrefsTest {
protected:
    // One table row.
    struct Design {
        int product;
        int design;
    };

    void SetUp() override {
        PrefsTest::SetUp();
        LoadTables();
        game::RegisterBarberInventories();
    }
    void TearDown() override {
        game::SetBarberInventories({});
        PrefsTest::TearDown();
    }

    void LoadInteriorTable() {
        if (m_table.empty()) return;
        std::string text = "CATEGORY,CATEGORY_ID,PRODUCT_ID,DESIGN_ID,MODEL,PURCAHSE_TYPE,PRICE,EVENT_TYPE\n";
        for (const Design& d : m_table) {
            text += "Chair,1," + std::to_string(d.product) + "," + std::to_string(d.design) + ",model,COIN,100,\n";
        }
        game::MakeInteriorDataLoader()->SetData(text);
    }
    // A new process: its tables load again and it has reported nothing yet.
    void RestartWithTable() {
        Restart();
        LoadTables();
        m_trace.Clear();
    }
    // The task hub, once made, builds the profile and the item inventory,
    // which need the item table.
    void LoadTables() {
        game::ItemDataManager::Instance().SetData(kItemTable);
        LoadInteriorTable();
    }
    // Replaces the table of this and every later world.
    void SetTable(std::vector<Design> table) {
        m_table = std::move(table);
        game::InteriorDataManager::Instance().DataClear();
        LoadInteriorTable();
    }

    std::string Saved(const std::string& key) { return Store().GetString(key, "<absent>"); }
    // The task hub's reports since the test began or the hub was started.
    std::vector<std::string> Reports() const { return m_trace.TaskLines(); }
    // Makes the hub now (it counts the owned designs as it is made), so its
    // two creation reports are out of the way.
    void StartHub() {
        game::UserTaskManager::Instance();
        m_trace.Clear();
    }

private:
    static constexpr const char* kItemTable = game_test::kPredefinedItemTable;

    testing_support::TraceRecorder m_trace;
    // Products 7, 0 and 3 in that order, with more than one design each but 3.
    std::vector<Design> m_table = {{7, 0}, {7, 1}, {0, 0}, {0, 1}, {0, 2}, {3, 0}};
};

}  // namespace game_test
