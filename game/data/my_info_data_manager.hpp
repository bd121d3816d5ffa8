#pragma once
// The labels of the profile information panels, by label id, in the
// language current when the table loaded.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class MyInfoDataManager : public engine::LazySingleton<MyInfoDataManager>, public data::DataLoader {
public:
    struct MyinfoData {
        std::optional<std::string> ID;
        std::optional<std::string> Name;  // none when the table lacks the column
    };

    static constexpr std::string_view TABLE_PATH = "StringData/1609055414";
    static constexpr std::string_view DEFAULT_LANGUAGE = "English";
    // The label ids the panels ask for.
    static constexpr std::array<std::string_view, 11> LABEL_IDS = {
        "ACC_BOOK",  "ACC_COIN",    "ACC_CUS",    "ACC_DIA", "ACC_FAIL", "ACC_INTERIOR",
        "ACC_SCORE", "ACC_SUCCESS", "BEST_SCORE", "EXP",     "LEV",
    };

    void SetData(std::string_view text) override;

    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // The label of the first row with that id; none when there is none, or
    // before the table has loaded.
    std::optional<std::string> GetNameByID(std::string_view id) const;
    bool HasData() const { return m_listMyInfoData.has_value(); }

private:
    friend class engine::LazySingleton<MyInfoDataManager>;
    MyInfoDataManager() = default;

    std::optional<std::vector<MyinfoData>> m_listMyInfoData;
};

class MyInfoDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { MyInfoDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { MyInfoDataManager::Instance().SetTable(table); }
    void DataClear() override { MyInfoDataManager::Instance().DataClear(); }
};

std::shared_ptr<data::DataLoader> MakeMyInfoDataLoader();

// A row for every label id the panels ask for. One error line per breach;
// returns the count.
int ValidateMyInfoData();

}  // namespace game
