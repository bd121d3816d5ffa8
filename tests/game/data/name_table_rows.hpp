#pragma once
// A name table as the id-and-twelve-languages tables are written, for tests
// that only need an English and a German name per row.

#include <string>

namespace game_test {

inline constexpr const char* kNameHeader =
    "ID,Korean,English,Japanese,ChineseSimplified,ChineseTraditional,German,Italian,Spanish,French,Portuguese,"
    "Turkish,Russian\n";

// A name row with an English and a German text.
inline std::string NameRow(const std::string& id, const std::string& english, const std::string& german) {
    return id + ",," + english + ",,,," + german + ",,,,,,\n";
}

}  // namespace game_test
