#pragma once
// The loader of the item name table: names every item of the catalogue in
// the current language. It reads the display-string rows of the text
// tables, so it sits in a library of its own above the localisation one.
#include <memory>
#include <string_view>

#include "game/data/data_loader.hpp"

namespace game {

class ItemStringLoader : public data::DataLoader {
public:
    static constexpr std::string_view TABLE_PATH = "StringData/2030112969";

    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    // The names stay with the items; clearing the catalogue drops them.
    void DataClear() override {}
};

// A new loader for each load, as the load list makes them.
std::shared_ptr<data::DataLoader> MakeItemStringLoader();

}  // namespace game
