#pragma once
// The interface of every table loader of the load list: it gets the whole
// table text, or is told to forget what it holds.
#include <string_view>

#include "game/data/csv_table.hpp"

namespace game::data {

class DataLoader {
public:
    virtual ~DataLoader() = default;
    virtual void SetData(std::string_view text) = 0;
    // The table as the load list split it; a loader that reads rows takes
    // them from here rather than splitting the text again.
    virtual void SetTable(const CsvTable& table) { SetData(table.Text()); }
    virtual void DataClear() = 0;
};

}  // namespace game::data
