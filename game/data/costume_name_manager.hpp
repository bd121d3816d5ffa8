#pragma once
// Costume names by costume key ("<character>_<costume>"), in the language
// current when the table loaded.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class CostumeNameManager : public engine::LazySingleton<CostumeNameManager>, public data::DataLoader {
public:
    struct CostumeNameData {
        std::optional<std::string> CostumeID;
        std::optional<std::string> Name;  // none when the table lacks the column
    };

    static constexpr std::string_view TABLE_PATH = "StringData/590907350";
    static constexpr std::string_view DEFAULT_LANGUAGE = "English";

    void SetData(std::string_view text) override;

    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // The name of the first row whose key equals `id` exactly; none when
    // there is none, or before the table has loaded.
    std::optional<std::string> GetNameByID(std::string_view id) const;
    bool HasData() const { return m_listCostumeNameData.has_value(); }

private:
    friend class engine::LazySingleton<CostumeNameManager>;
    CostumeNameManager() = default;

    std::optional<std::vector<CostumeNameData>> m_listCostumeNameData;
};

class CostumeNameLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { CostumeNameManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { CostumeNameManager::Instance().SetTable(table); }
    void DataClear() override { CostumeNameManager::Instance().DataClear(); }
};

std::shared_ptr<data::DataLoader> MakeCostumeNameLoader();

// A name row for every costume of the costume table. One error line per
// breach; returns the count.
int ValidateCostumeNames();

}  // namespace game
