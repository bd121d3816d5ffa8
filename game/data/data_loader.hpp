#pragma once
// The interface of every table loader of the load list: it gets the whole
// table text, or is told to forget what it holds.
#include <string_view>

namespace game::data {

class DataLoader {
public:
    virtual ~DataLoader() = default;
    virtual void SetData(std::string_view text) = 0;
    virtual void DataClear() = 0;
};

}  // namespace game::data
