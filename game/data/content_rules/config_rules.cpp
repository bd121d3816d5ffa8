/*
 * Checks the settings table, where a row is a key with a text value, against a fixed list of keys.
 * For a listed key it finds the first row, tests that the value parses in the form its readers
 * use, and then looks up the item or keeps the number. The kept numbers feed the last step, which
 * compares the minimum and maximum settings in pairs. A value that fails to parse is reported once
 * and takes no part in the later steps.
 */
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

namespace {

// The ways a value may have to parse. The ItemCount forms are an item and a count joined by ':',
// the count in 32 or 64 bits. AnyCount32 has the same shape but leaves the item part unchecked,
// even when it is empty.
enum class ConfigForm { Int32, Float, Int64, WholeNumber, ItemCount32, ItemCount64, AnyCount32 };

struct ConfigKey {
    std::string_view key;
    ConfigForm form;
    bool positive = false;  // a divisor or a time limit
};

// Every key the game reads, in the form its readers parse.
constexpr std::array<ConfigKey, 37> kConfigKeys{{
    {"ADBonus_ActiveMinutes_DecoTime", ConfigForm::Int32},
    {"ADReward_DecoSeconds", ConfigForm::Int32},
    {"ADBonus_ActiveMinutes_Material", ConfigForm::Int32},
    {"ADBonus_CoolMinutes_Coin", ConfigForm::Int32},
    {"ADReward_MultiplyMaterials", ConfigForm::WholeNumber},
    {"SpeedMode_MultiplyMaterials", ConfigForm::Float},
    {"ADReward_Coin", ConfigForm::Int32},
    {"AdReward_Lobby", ConfigForm::ItemCount32},
    {"AdReward_Lobby_Coin", ConfigForm::ItemCount32},
    {"AdReward_Lobby_Material", ConfigForm::AnyCount32},
    {"AdReward_Result", ConfigForm::ItemCount64},
    {"AdReward_Countinue", ConfigForm::ItemCount32},
    {"AdReward_Youtube", ConfigForm::ItemCount32},
    {"Reward_Hidden_Coin", ConfigForm::ItemCount32},
    {"Hidden_Coin_DailyLimit", ConfigForm::Int64},
    {"Hidden_Coin_MinTime", ConfigForm::Float},
    {"Hidden_Coin_MaxTime", ConfigForm::Float},
    {"Walker_AD_MinTime", ConfigForm::Float},
    {"Walker_AD_MaxTime", ConfigForm::Float},
    {"Reputation_DecoSuccess", ConfigForm::Float},
    {"Reputation_DecoOk", ConfigForm::Float},
    {"Reputation_DecoFail", ConfigForm::Float},
    {"Soboro_Game_LimitTime", ConfigForm::Float, true},
    {"RewardCoin_Soboro", ConfigForm::Int32},
    {"Soboro_NeedGuest_Min", ConfigForm::Int32},
    {"Soboro_NeedGuest_Max", ConfigForm::Int32},
    {"SpecialPackage_Popup_LimitTime", ConfigForm::Int32},
    {"StarterPackage_Popup_Level", ConfigForm::Int32},
    {"MegaHeadStartDuration_Base", ConfigForm::Float},
    {"MegaHeadStartDuration_Delta", ConfigForm::Float},
    {"Game_Countinue_First", ConfigForm::Int32},
    {"ReviewOpen_GamePlayCount", ConfigForm::Int32},
    {"Christmas_Event_CollectCount", ConfigForm::Int32, true},
    {"NewYear_Event_CollectCount", ConfigForm::Int32, true},
    {"NewYear_Event_MaxBagCount", ConfigForm::Int32},
    {"Whiteday_Event_DecoCount", ConfigForm::Int32, true},
    {"Whiteday_Event_CollectCount", ConfigForm::Int32, true},
}};

// Pairs of keys whose first value must not be above the second. Both must also be in kConfigKeys
// with a plain number form, or no number is kept for them and the pair is passed over.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kConfigRanges{{
    {"Hidden_Coin_MinTime", "Hidden_Coin_MaxTime"},
    {"Walker_AD_MinTime", "Walker_AD_MaxTime"},
    {"Soboro_NeedGuest_Min", "Soboro_NeedGuest_Max"},
}};

// An empty text when the value has the form, else what is wrong with it.
std::string ConfigFormProblem(const std::string& value, ConfigForm form) {
    switch (form) {
        case ConfigForm::Int32: return engine::ParseInt32(value) ? "" : "not an integer";
        case ConfigForm::Int64: return engine::ParseInt64(value) ? "" : "not an integer";
        case ConfigForm::Float: return engine::ParseFloat(value) ? "" : "not a number";
        case ConfigForm::WholeNumber:
            // Read as an integer by some callers and as a float by others.
            return engine::ParseInt32(value) && engine::ParseFloat(value) ? "" : "not a whole number";
        case ConfigForm::ItemCount32:
        case ConfigForm::ItemCount64:
        case ConfigForm::AnyCount32: {
            // "COIN:50" splits into "COIN" and "50"; "COIN" alone and "COIN:50:1" fail the test
            // for two parts.
            const std::vector<std::string> parts = engine::Split(value, ':');
            if (parts.size() != 2) return "not \"ITEM:count\"";
            if (form != ConfigForm::AnyCount32 && parts[0].empty()) return "no item before ':'";
            // The count is parsed at the width its form names, so a count too large for 32 bits
            // passes under ItemCount64 but not under the other two.
            const bool count = form == ConfigForm::ItemCount64 ? engine::ParseInt64(parts[1]).has_value()
                                                               : engine::ParseInt32(parts[1]).has_value();
            return count ? "" : "no whole count after ':'";
        }
    }
    return "";
}

}  // namespace

// Keys in the table that are not in kConfigKeys are tested for uniqueness but otherwise left
// alone.
void CheckConfig(Report& report, const Tables& t, const Index& x) {
    const auto& table = t.config;
    if (!table.usable) return;
    CheckUnique(report, table, "Key",
                [](const EtcConfigData& row) { return std::optional<std::string>(Text(row.Key)); });
    std::map<std::string, size_t, std::less<>> rowOfKey;  // the first row with the key wins
    // emplace keeps the entry already there, so for a repeated key the value of its first row is
    // checked.
    for (size_t i = 0; i < table.rows.size(); ++i) rowOfKey.emplace(Text(table.rows[i].Key), i);

    // Holds the values that parsed as plain numbers. The keys are views of the literals in
    // kConfigKeys, which last as long as the program.
    std::map<std::string_view, double> numbers;
    for (const ConfigKey& entry : kConfigKeys) {
        auto found = rowOfKey.find(entry.key);
        if (found == rowOfKey.end()) {
            report.Table(table.path, "no row for key " + std::string(entry.key));
            continue;
        }
        const size_t i = found->second;
        const std::string value(Text(table.rows[i].Value));
        const std::string problem = ConfigFormProblem(value, entry.form);
        if (!problem.empty()) {
            report.Row(table.path, table.RowOf(i), std::string(entry.key) + " holds " + Quote(value) + ", " + problem);
            // Leaving here keeps the bad value out of `numbers`, so a range with this key isn't
            // compared and gives no second breach.
            continue;
        }
        if (entry.form == ConfigForm::ItemCount32 || entry.form == ConfigForm::ItemCount64) {
            // The form test has passed, so the value has two parts and the first is not empty.
            const std::string item = engine::Split(value, ':')[0];
            ItemRef(report, t, x, table.path, table.RowOf(i), std::string(entry.key) + " item", item, false);
            continue;
        }
        // The item part may be anything in this form, so there is nothing to look up and no single
        // number to keep.
        if (entry.form == ConfigForm::AnyCount32) continue;
        const double number = engine::ParseDouble(value).value_or(0.0);
        numbers[entry.key] = number;
        // Written as a negation so that a value that is not a number would fail as well as 0 and
        // below.
        if (entry.positive && !(number > 0)) {
            report.Row(table.path, table.RowOf(i), std::string(entry.key) + " is " + value + "; it must be above 0");
        }
    }
    for (const auto& [low, high] : kConfigRanges) {
        auto a = numbers.find(low);
        auto b = numbers.find(high);
        // Equal bounds pass. A minimum of 30 with a maximum of 20 is reported at the row of the
        // minimum; a pair with an absent or malformed side is skipped.
        if (a == numbers.end() || b == numbers.end() || a->second <= b->second) continue;
        report.Row(table.path, table.RowOf(rowOfKey.find(low)->second),
                   std::string(low) + " " + Num(a->second) + " is above " + std::string(high) + " " + Num(b->second));
    }
}

}  // namespace game::content_rules
