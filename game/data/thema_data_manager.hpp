#pragma once
// The theme table: the runner's worlds, the segment templates each one
// streams in a cycle, and the player level from which it is open.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lazy_singleton.hpp"
#include "engine/text/ordered_map.hpp"
#include "game/core/thema_type.hpp"
#include "game/data/data_loader.hpp"

namespace game {

class ThemaData {
public:
    int32_t themaID = 0;
    ThemaType themaType = ThemaType::None;
    // Segment template names in cycle order; empty pieces are kept.
    std::vector<std::string> backgroundName;
    int32_t levelLimit = 0;
};

class ThemaDataManager : public engine::LazySingleton<ThemaDataManager>, public data::DataLoader {
public:
    using ThemaType = game::ThemaType;
    using ThemaDataPtr = std::shared_ptr<const ThemaData>;
    static constexpr std::string_view TABLE_PATH = "GameData/985623863";

    // The first row of an id wins. A row whose ThemaType is no member name
    // is left out (logged).
    void SetData(std::string_view text) override;
    void SetTable(const CsvTable& table) override;
    void DataClear() override;

    // None when no theme has that id.
    ThemaDataPtr GetThemaDataById(int32_t id) const;
    // The first theme of that type in table order; none when there is none.
    ThemaDataPtr GetThemaDataByThemaType(ThemaType type) const;
    int32_t GetThemaDataCount() const { return static_cast<int32_t>(m_dicThemaData.Size()); }

private:
    friend class engine::LazySingleton<ThemaDataManager>;
    ThemaDataManager() = default;

    engine::OrderedMap<int32_t, ThemaDataPtr> m_dicThemaData;
};

std::shared_ptr<data::DataLoader> MakeThemaDataLoader();

}  // namespace game
