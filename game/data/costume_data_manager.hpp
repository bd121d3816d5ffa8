#pragma once
// The costume table: every character's costumes with their models, prices
// and run bonuses, by character in table order. Costume 0 is a character's
// base costume.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/event_type.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class CostumeData {
public:
    int32_t CostumeID() const { return m_nCostumeID; }
    const std::string& TemplateUIModelFile() const { return m_strTemplateUIModelFile; }
    const std::string& TemplateGameModelFile() const { return m_strTemplateGameModelFile; }
    // The item id of the price's currency.
    int32_t PaymentType() const { return m_nPaymentType; }
    int32_t Price() const { return m_nPrice; }
    // -1 when no product sells it.
    int32_t ProductID() const { return m_nProductID; }
    bool NeedBaseCostume() const { return m_bNeedBaseCostume; }
    float BonusMaterial() const { return m_fBonusMaterial; }
    const std::string& IconName() const { return m_strIconName; }
    game::EventType EventType() const { return m_eEventType; }

private:
    friend class CostumeDataManager;

    int32_t m_nCostumeID = 0;
    std::string m_strTemplateUIModelFile;
    std::string m_strTemplateGameModelFile;
    int32_t m_nPaymentType = 0;
    int32_t m_nPrice = 0;
    int32_t m_nProductID = -1;
    bool m_bNeedBaseCostume = false;
    float m_fBonusMaterial = 0.0f;
    std::string m_strIconName;
    game::EventType m_eEventType = game::EventType::None;
};

class CostumeDataManager : public engine::LazySingleton<CostumeDataManager>, public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "GameData/1786411910";
    using CostumeDataPtr = std::shared_ptr<const CostumeData>;
    using CostumeList = std::vector<CostumeDataPtr>;

    // Appends every row to its character's list, duplicates included. A
    // row whose numbers do not read is skipped; a payment, product or event
    // cell that does not read gives its default. Both are logged.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // The character's costumes in table order; none (null) when it has none.
    // Valid until the table is cleared or loaded again.
    const CostumeList* GetCostumeDataByCharacterID(int32_t nCharacterID) const;
    // The first costume of the character with that id; none when there is none.
    CostumeDataPtr GetCostumeData(int32_t nCharacterID, int32_t nCostumeID) const;
    // 0 for a character without costumes.
    int32_t GetLengthCostumeList(int32_t nCharacterID) const;
    // The character ids that have costumes, in table order.
    std::vector<int32_t> CharacterIDList() const { return m_dicCostumeData.Keys(); }

    // The costume key: both ids in decimal joined by "_" ("3_12").
    static std::string CostumeIDString(int32_t nCharacterID, int32_t nCostumeID);

    // Faults found while reading the table; each was logged then.
    int LoadProblemCount() const { return m_nLoadProblems; }

private:
    friend class engine::LazySingleton<CostumeDataManager>;
    CostumeDataManager() = default;

    engine::OrderedMap<int32_t, CostumeList> m_dicCostumeData;
    int m_nLoadProblems = 0;
};

class CostumeDataLoader : public data::DataLoader {
public:
    void SetData(std::string_view text) override { CostumeDataManager::Instance().SetData(text); }
    void SetTable(const CsvTable& table) override { CostumeDataManager::Instance().SetTable(table); }
    void DataClear() override { CostumeDataManager::Instance().DataClear(); }
};

std::shared_ptr<data::DataLoader> MakeCostumeDataLoader();

// Every character of the character table has a base costume that does not
// need itself, costume ids run 0, 1, 2, ... per character, costumes belong
// to listed characters, prices are in a currency the shop takes, and a
// costume sold for real money names its product. One error line per
// breach; returns the count.
int ValidateCostumeData();

}  // namespace game
