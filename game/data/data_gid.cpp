/*
 * Lists the game tables by name and id, and builds the resource path under which a table is found.
 * The path is plain joining with no separator added, so the folder passed in must already end in
 * its slash.
 */
#include "game/data/data_gid.hpp"

namespace game {

const std::vector<std::pair<std::string_view, DataGID::GameDataGID>>& DataGID::GameDataMembers() {
    using G = GameDataGID;
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::pair<std::string_view, G>> members = {
        {"CHARACTER", G::CHARACTER},
        {"EVENT", G::EVENT},
        {"ScoreBonus", G::ScoreBonus},
        {"INTERIOR", G::INTERIOR},
        {"Boss", G::Boss},
        {"CUSTOMERS", G::CUSTOMERS},
        {"Thema", G::Thema},
        {"INSTANT_ITEM_DURATION", G::INSTANT_ITEM_DURATION},
        {"LEVEL", G::LEVEL},
        {"Roulette", G::Roulette},
        {"ETC_CONFIG", G::ETC_CONFIG},
        {"COSTUME", G::COSTUME},
        {"MATERIAL", G::MATERIAL},
        {"ACHIEVEMENT", G::ACHIEVEMENT},
        {"ITEM", G::ITEM},
        {"PRODUCT", G::PRODUCT},
    };
    return members;
}

std::string TablePath(std::string_view folder, int32_t id) {
    std::string path(folder);
    path += std::to_string(id);
    return path;
}

}  // namespace game
