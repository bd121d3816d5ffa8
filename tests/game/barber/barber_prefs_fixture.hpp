#pragma once
// A store on disk with a small interior table loaded, in every world the
// test makes: RestartWithTable() is a new process that loads its tables
// again before the shop's collections are touched.
#include <string>
#include <vector>

#include "game/core/stubs/user_task_manager.hpp"
#include "game/data/interior_data_manager.hpp"
#include "tests/game/core/prefs_fixture.hpp"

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
        LoadInteriorTable();
    }

    void LoadInteriorTable() {
        if (m_table.empty()) return;
        std::string text = "CATEGORY,CATEGORY_ID,PRODUCT_ID,DESIGN_ID,MODEL,PURCAHSE_TYPE,PRICE,EVENT_TYPE\n";
        for (const Design& d : m_table) {
            text += "Chair,1," + std::to_string(d.product) + "," + std::to_string(d.design) + ",model,COIN,100,\n";
        }
        game::MakeInteriorDataLoader()->SetData(text);
    }
    void RestartWithTable() {
        Restart();
        LoadInteriorTable();
    }
    // Replaces the table of this and every later world.
    void SetTable(std::vector<Design> table) {
        m_table = std::move(table);
        game::InteriorDataManager::Instance().DataClear();
        LoadInteriorTable();
    }

    std::string Saved(const std::string& key) { return Store().GetString(key, "<absent>"); }
    const std::vector<game::UserTaskManager::Report>& Reports() { return game::UserTaskManager::Instance().Reports(); }

private:
    // Products 7, 0 and 3 in that order, with more than one design each but 3.
    std::vector<Design> m_table = {{7, 0}, {7, 1}, {0, 0}, {0, 1}, {0, 2}, {3, 0}};
};

}  // namespace game_test
