#pragma once
// Interior design names by design key ("<product>_<design>"), in the
// language current when the table loaded.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class InteriorNameManager : public engine::LazySingleton<InteriorNameManager>, public data::DataLoader {
public:
    struct InteriorNameData {
        std::optional<std::string> InteriorID;
        std::optional<std::string> Name;  // none when the table lacks the column
    };

    static constexpr std::string_view TABLE_PATH = "StringData/677076913";
    static constexpr std::string_view DEFAULT_LANGUAGE = "English";

    // Logs the text, then replaces the names with one per row, in table
    // order, taken from the current language's column.
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // The name of the first row whose key equals `strID` exactly; none when
    // there is none, or before the table has loaded.
    std::optional<std::string> GetNameByID(std::string_view strID) const;

private:
    friend class engine::LazySingleton<InteriorNameManager>;
    InteriorNameManager() = default;

    std::optional<std::vector<InteriorNameData>> m_listInteriorNameData;
};

// The loader of the interior name table's load-list entry (forwards to the manager).
std::shared_ptr<data::DataLoader> MakeInteriorNameLoader();

}  // namespace game
