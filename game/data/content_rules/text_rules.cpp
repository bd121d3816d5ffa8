/*
 * Checks the display-text tables in two directions: that the rows present are well formed, and
 * that the keys needed by other tables and by the program have a row. CheckTexts is the entry
 * point; it sends the text tables through CheckTextTable, then gathers needed keys from Index or
 * fixed lists and mostly hands them to NeedKeys. User-interface phrases go further, as
 * CheckUiPhrases compares the placeholders in their texts with the argument counts in
 * kUiPhraseKeys. RequiredUiPhraseKeys expands that same list, which makes it the one place to add
 * a phrase.
 */
#include "game/data/content_rules/rules.hpp"

namespace game::content_rules {

namespace {

std::string_view KeyOf(const DisplayStringCSV& row) { return Text(row.ID); }

// For some tables key returns a view into the row, for others a string made on the spot, so the
// result is copied into a string the set owns.
template <class R, class KeyFn>
std::set<std::string, std::less<>> KeysOf(const Table<R>& table, KeyFn key) {
    std::set<std::string, std::less<>> keys;
    for (size_t i = 0; i < table.Size(); ++i) keys.insert(std::string(key(table.rows[i])));
    return keys;
}

// column serves only as the name shown in messages; the value itself comes from key, which lets
// tables with different row types share these checks.
template <class R, class KeyFn>
void CheckTextTable(Report& report, const Table<R>& table, std::string_view column, KeyFn key) {
    if (!table.usable) return;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (key(table.rows[i]).empty()) report.Row(table.path, table.RowOf(i), std::string(column) + " is empty");
    }
    // An empty key is passed on as nullopt instead of as a string, because the loop above has
    // already reported it.
    CheckUnique(report, table, column, [&](const R& row) {
        const std::string k(key(row));
        return k.empty() ? std::nullopt : std::optional<std::string>(k);
    });
    CheckLanguageTexts(report, table);
}

// The comparison is one-sided: rows that nobody needs pass without a message. Absent keys keep the
// order of needed, and why is appended directly to the list, so a non-empty one brings its own
// leading space.
void NeedKeys(Report& report, std::string_view path, const std::set<std::string, std::less<>>& keys,
              const std::vector<std::string>& needed, std::string_view why) {
    std::vector<std::string> absent;
    for (const std::string& key : needed) {
        if (!keys.count(key)) absent.push_back(key);
    }
    // One line per table keeps a table with no rows readable.
    if (!absent.empty()) report.Table(path, "no row for " + engine::Join(", ", absent) + std::string(why));
}

// An entry is a whole key when to is below from, which the defaults 0 and -1 give. Otherwise it
// stands for a run with both ends included: {"DECO_WANTEDVIEW_START_", 0, 1, 3} means the three
// keys ending in 1, 2 and 3.
struct PhraseKey {
    std::string_view key;
    int arguments = 0;  // {0}.. the caller fills; none for texts shown as they are
    int from = 0;       // a prefix completed with from..to at run time
    int to = -1;
};

// The argument count is a limit, not a demand: an entry with 2 accepts a text that uses {0} and
// {1}, just {0}, or neither. Being listed also makes a key required, so a phrase dropped from the
// table has to leave this list too.
constexpr PhraseKey kUiPhraseKeys[] = {
    {"ADS_REWARD_COIN_TEXT", 1},
    {"ADS_REWARD_MATERIAL_TEXT", 1},
    {"ADS_REWARD_TEXT", 1},
    {"ALREADY_USED_COUPON"},
    {"AWARDS_BRONZE"},
    {"AWARDS_GOLD"},
    {"AWARDS_SILVER"},
    {"AWARDS_TITLE"},
    {"BOOSTS_FLYING_EQUIP_NOTICE"},
    {"BOOSTS_TITLE"},
    {"BOOSTS_UPGRADES"},
    {"BOOSTS_USE_ITEM"},
    {"BUTTON_CONFIRM"},
    {"CHARACTER_SELECT_RUN"},
    {"CHILD_GUIDE_GAME"},
    {"CLOUD_LOAD_NO_DATA"},
    {"COIN"},
    {"CONFIRM_PURCHASE", 1},
    {"CONTINUE_TEXT"},
    {"COSTUME_AVAILABLE_BUY_DESCRIPTION"},
    {"COSTUME_EVENT_DESCRIPTION"},
    {"COSTUME_SELECT_DESCRIPTION", 1},
    {"COSTUME_SELECT_PRICE_FORMAT", 1},
    {"COSTUME_SELECT_SELECT"},
    {"COSTUME_SELECT_SELECTED"},
    {"CROSS_PROMOTION_CONFIRM"},
    {"CURTAINCALL_UNLOCK_COSTUME"},
    {"DAILY_MISSION_REMAIN_TIME"},
    {"DAILY_MISSION_TIME_TO_NEXT"},
    {"DECO_EXIT"},
    {"DECO_FINISH"},
    {"DECO_GIVEUP"},
    {"DECO_START"},
    {"DECO_WANTEDVIEW_START_", 0, 1, 3},
    {"DECO_WANTEDVIEW_SUCCESS_", 0, 1, 2},
    {"DECO_WANTEDVIEW_SUCCESS_3"},
    {"DECO_WANTEDVIEW_FAIL_3"},
    {"DIA"},
    {"EVENT_BAG"},
    {"EVENT_INFO_COLLECT_WHITEDAY", 1},
    {"EVENT_INFO_DECO_WHITEDAY", 1},
    {"EXIT_ASK"},
    {"EXIT_CANCEL"},
    {"EXIT_OK"},
    {"HALLOWEEN_POPUP_ALREADY_REWARD_BTN"},
    {"HALLOWEEN_POPUP_COLLECT"},
    {"HALLOWEEN_POPUP_REWARD_BTN"},
    {"HALLOWEEN_POPUP_WAY"},
    {"HALLOWEEN_POPUP_WAYINFO"},
    {"INQURY_CONTEN_01"},
    {"INQURY_CONTEN_02"},
    {"INTERIOR_BUY"},
    {"INTERIOR_CANCEL"},
    {"INTERIOR_SELECT"},
    {"INVALID_COUPON"},
    {"MISSION_COMPLETE_RATIO", 1},
    {"MISSION_SET_NUMBER", 1},
    {"MOCHU_TITLE"},
    {"NEWYEAR_ROULETTE_FREE"},
    {"NOTICE_LEVEL_UP", 1},
    {"NOTIFY_CHECK_PROCESS_FAIL"},
    {"NOTIFY_CHECK_PROCESS_SUCCESS", 1},
    {"NOTIFY_CLOUD_LOAD"},
    {"NOTIFY_CLOUD_LOAD_SUCCESS"},
    {"NOTIFY_CLOUD_SAVE_SUCCESS"},
    {"NOTIFY_MESSAGE_SUCCESS_LOGOUT_FACEBOOK"},
    {"NOTIFY_NETWORK_CONNECT"},
    // Some callers pass only the shortfall: {0} alone.
    {"NOTIFY_NOT_ENOUGH_ASSET_CONTENT_COIN", 1},
    {"NOTIFY_NOT_ENOUGH_ASSET_CONTENT_DIA", 1},
    {"NOTIFY_NOT_ENOUGH_ASSET_TITLE_COIN"},
    {"NOTIFY_NOT_ENOUGH_ASSET_TITLE_DIA"},
    {"NOTIFY_NOT_ENOUGH_ASSET_TITLE_EVENT"},
    {"NOTIFY_NOT_ENOUGH_DIA", 1},
    {"NOTIFY_NOT_ENOUGH_MATERIAL", 1},
    {"NOTIFY_REFUND_FAIL"},
    {"NOTIFY_REFUND_SUCCESS"},
    {"NOTIFY_REVIEW"},
    {"NOTIFY_REWARD_AD", 1},
    {"NOTIFY_REWARD_AD_COIN"},
    {"NOTIFY_REWARD_AD_DECOTIME", 2},
    {"NOTIFY_REWARD_AD_LOBBY_COIN", 1},
    {"NOTIFY_REWARD_AD_LOBBY_MATERIAL", 1},
    {"NOTIFY_REWARD_AD_MATERIAL", 2},
    {"NOTIGY_INAPP_PURCHASE_SUCCESS"},
    {"QUEST_DAILY_QUEST"},
    {"QUEST_DAY", 1},
    {"QUEST_MISSIONS"},
    {"QUEST_MISSIONS_SKIP"},
    {"QUEST_TITLE"},
    {"REMOVE_AD"},
    {"RESULT_ADS_TEXT"},
    {"RESULT_SPEECH_WORSE_TEXT_", 0, 0, 7},
    {"RESULT_SPEECH_NORMAL_TEXT_", 0, 0, 7},
    {"RESULT_SPEECH_GOOD_TEXT_", 0, 0, 7},
    {"RESULT_TITLE"},
    {"REWARD"},
    {"REWARD_ILLUSTRATOR", 1},
    {"SETTING_BGM_SOUND"},
    {"SETTING_DO_DONE"},
    {"SETTING_EFFECT_SOUND"},
    {"SETTING_LANGUAGE"},
    {"SETTING_LANGUAGE_SELECT_CONFIRM", 1},
    {"SETTING_SUPPOT"},
    {"SHARE_002"},
    {"SHARE_003"},
    {"SHARE_FREIND"},
    {"SHOP_ITEM_DESCRIPTION_RANDOM_BOX"},
    {"SHOP_ITEM_DESCRIPTION_REWARD_PRICE", 1},
    {"SHOP_SUBTITLE_STORE"},
    {"SHOP_SUBTITLE_WING"},
    {"SOBORO_GUIDE_DECO"},
    {"SOBORO_GUIDE_GAME"},
    {"SOBORO_PROGRESS"},
    {"SOBORO_RESULT_GOOD"},
    {"SOBORO_RESULT_OK"},
    {"STORE_TITLE"},
    {"SUMMER_EVENT_GUIDE_1"},
    {"SUMMER_EVENT_GUIDE_2"},
    {"SUMMER_EVENT_GUIDE_3"},
    {"SUMMER_EVENT_GUIDE_4"},
    {"SUMMER_EVENT_TICKET_REWARD"},
    {"SUMMER_NOTICE_ZEROTICKET"},
    {"SUMMER_UPDATE_NOTICE_1"},
    {"SUMMER_UPDATE_NOTICE_2"},
    {"TUTORIAL_END"},
    {"VIEWER_CLOSE_ZOOM"},
    {"WINGS_TITLE"},
    {"YOUTUBE_CONFIRM", 1},
    {"YOUTUBE_REWARD", 1},
};

// The highest {n} a text uses, or -1.
int HighestPlaceholder(std::string_view text) {
    // Starts at -1 because {0} itself gives 0, and the caller must be able to tell that from a
    // text without placeholders.
    int highest = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // Stepping over the second brace keeps it from being read as an opening one: "{{0}}"
        // counts for nothing, while "{{{0}" gives 0 from its third brace.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;  // "{{" is a brace
            continue;
        }
        size_t k = i + 1;
        int value = 0;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') value = value * 10 + (text[k++] - '0');
        // At least one digit is needed, so "{}" and "{name}" are ignored. Besides '}', a ':' or
        // ',' may follow the number, as in a format or width: "{0} of {12:N0}" gives 12.
        if (k > i + 1 && k < text.size() && (text[k] == '}' || text[k] == ':' || text[k] == ',')) {
            highest = std::max(highest, value);
        }
    }
    return highest;
}

void CheckUiPhrases(Report& report, const Tables& t) {
    const auto& table = t.ui;
    if (!table.usable) return;
    NeedKeys(report, table.path, KeysOf(table, KeyOf), RequiredUiPhraseKeys(), "");
    // Holds the expanded keys, so that a row is found by its full ID. RESULT_SPEECH_GOOD_TEXT_
    // becomes eight entries, ending in 0 to 7, with the same count.
    std::map<std::string, int, std::less<>> arguments;
    for (const PhraseKey& entry : kUiPhraseKeys) {
        // RequiredUiPhraseKeys expands entries by the same test and the same numbering. The two
        // must change together, or a key could be required here without having an argument limit.
        if (entry.to < entry.from) {
            arguments[std::string(entry.key)] = entry.arguments;
        } else {
            for (int n = entry.from; n <= entry.to; ++n) {
                arguments[std::string(entry.key) + std::to_string(n)] = entry.arguments;
            }
        }
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
        auto found = arguments.find(KeyOf(table.rows[i]));
        // A key outside the list is left alone, as its argument count is not known here.
        if (found == arguments.end()) continue;
        const auto texts = LanguageTexts(table.rows[i]);
        // texts and kLanguageColumns run in the same order, so k also gives the column name for
        // the message.
        for (size_t k = 0; k < texts.size(); ++k) {
            const int highest = HighestPlaceholder(Text(*texts[k]));
            // Placeholders count from 0, so n arguments fill {0} to {n-1}. With 1 argument a text
            // that uses {1} is reported, and with 0 even {0} is; a text without placeholders gives
            // -1 and passes.
            if (highest >= found->second) {
                report.Row(table.path, table.RowOf(i),
                           std::string(kLanguageColumns[k]) + " text uses {" + std::to_string(highest) +
                               "}; the caller passes " + std::to_string(found->second) + " argument" +
                               (found->second == 1 ? "" : "s"));
                // One message per row: once a language goes too high, the remaining ones are not
                // looked at.
                break;
            }
        }
    }
}

}  // namespace

// Tables are first checked on their own, then for coverage. A coverage check that takes its keys
// from another table wants both usable; one with a fixed list needs just the text table.
void CheckTexts(Report& report, const Tables& t, const Index& x) {
    auto csvKey = [](const DisplayStringCSV& row) { return Text(row.ID); };
    CheckTextTable(report, t.characterName, "CharacterID",
                   [](const CharacterNameDataCSV& row) { return std::to_string(row.CharacterID); });
    CheckTextTable(report, t.costumeName, "CostumeID",
                   [](const CostumeNameDataFromCSV& row) { return Text(row.CostumeID); });
    CheckTextTable(report, t.interiorName, "InteriorID",
                   [](const InteriorNameDataFromCSV& row) { return Text(row.InteriorID); });
    CheckTextTable(report, t.myinfo, "ID", [](const MyinfoDataFromCSV& row) { return Text(row.ID); });
    // These tables share one row type, so a single key function serves them. The list holds
    // pointers, which avoids copying whole tables.
    for (const Table<DisplayStringCSV>* table :
         {&t.ui, &t.mission, &t.achievementText, &t.productName, &t.itemName, &t.vehicleName, &t.tip, &t.earlyUi}) {
        CheckTextTable(report, *table, "ID", csvKey);
    }

    if (t.characterName.usable) {
        // CharacterID is a number in this table, so both sides are turned into decimal text to be
        // compared as strings.
        std::vector<std::string> needed;
        for (int32_t id = 0; id <= 7; ++id) needed.push_back(std::to_string(id));
        NeedKeys(
            report, t.characterName.path,
            KeysOf(t.characterName, [](const CharacterNameDataCSV& row) { return std::to_string(row.CharacterID); }),
            needed, " (characters 0..7)");
    }
    if (t.costumeName.usable && t.costume.usable) {
        std::vector<std::string> needed;
        // The needed key is the text PairKey builds from the pair, and a CostumeID cell has to
        // match it character for character.
        for (const auto& [c, k] : x.costumes) needed.push_back(PairKey(c, k));
        NeedKeys(report, t.costumeName.path,
                 KeysOf(t.costumeName, [](const CostumeNameDataFromCSV& row) { return Text(row.CostumeID); }), needed,
                 " (costumes of " + P().costume + ")");
    }
    if (t.interiorName.usable && t.interior.usable) {
        std::vector<std::string> needed;
        for (const auto& [product, designs] : x.designs) {
            for (const auto& design : designs) needed.push_back(PairKey(product, design.first));
        }
        // unique removes only neighbouring repeats, so the sort must come first. Without this step
        // a pair that occurs twice would be named twice in the message.
        std::sort(needed.begin(), needed.end());
        needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
        NeedKeys(report, t.interiorName.path,
                 KeysOf(t.interiorName, [](const InteriorNameDataFromCSV& row) { return Text(row.InteriorID); }),
                 needed, " (designs of " + P().interior + ")");
    }
    if (t.myinfo.usable) {
        // No data table stands behind these keys, so a new line on that page has to be added to
        // this list by hand.
        NeedKeys(report, t.myinfo.path, KeysOf(t.myinfo, [](const MyinfoDataFromCSV& row) { return Text(row.ID); }),
                 {"LEV", "EXP", "ACC_COIN", "ACC_DIA", "BEST_SCORE", "ACC_SCORE", "ACC_CUS", "ACC_SUCCESS", "ACC_FAIL",
                  "ACC_BOOK", "ACC_INTERIOR"},
                 " (the book's profile page)");
    }
    CheckUiPhrases(report, t);

    if (t.achievementText.usable) {
        for (size_t i = 0; i < t.achievementText.rows.size(); ++i) {
            std::string_view id = Text(t.achievementText.rows[i].ID);
            // One trailing 's' is taken off before the digit test: "12" and "12s" both pass,
            // "12ss" keeps an 's' and fails, and a lone "s" leaves nothing and fails as well.
            if (!id.empty() && id.back() == 's') id.remove_suffix(1);
            const bool digits =
                !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) {
                report.Row(t.achievementText.path, t.achievementText.RowOf(i),
                           "ID " + Quote(Text(t.achievementText.rows[i].ID)) +
                               " is not a row number, alone or followed by 's'");
            }
        }
        if (t.achievement.usable) {
            std::vector<std::string> needed;
            // Achievements are keyed by position, counted from 0, so two rows need 0, 0s, 1 and
            // 1s. Inserting a row in the middle therefore moves the later achievements to other
            // text keys.
            for (size_t n = 0; n < t.achievement.rows.size(); ++n) {
                needed.push_back(std::to_string(n));
                needed.push_back(std::to_string(n) + "s");
            }
            NeedKeys(report, t.achievementText.path, KeysOf(t.achievementText, csvKey), needed,
                     " (titles and tier texts of " + P().achievement + ")");
        }
    }
    if (t.productName.usable && t.product.usable) {
        std::vector<std::string> needed;
        for (const auto& [id, row] : x.products) needed.push_back(std::to_string(id));
        NeedKeys(report, t.productName.path, KeysOf(t.productName, csvKey), needed,
                 " (products of " + P().product + ")");
    }
    if (t.itemName.usable) {
        // Ids are compared as numbers instead of through NeedKeys, because an ID cell may hold an
        // item's name or its number and either form counts. Cells that give no id are skipped
        // here.
        std::set<int32_t> named;
        for (const DisplayStringCSV& row : t.itemName.rows) {
            if (std::optional<int32_t> id = ItemIdOf(Text(row.ID))) named.insert(*id);
        }
        // A narrower list than the one CheckItems requires: an item that is not listed here may go
        // without a name row. Items added to it are reported in this order when absent.
        std::vector<int32_t> shown = {PEANUT, COIN};
        shown.insert(shown.end(), kRunItems.begin(), kRunItems.end());
        // The three loops run over enum values, so an id inserted inside one of the ranges would
        // need a name as well.
        for (int32_t id = T_SKIP_MISSION_1; id <= T_SKIP_MISSION_3; ++id) shown.push_back(id);
        for (int32_t id = U_BOOSTER; id <= U_2X_OBTAIN; ++id) shown.push_back(id);
        for (int32_t id = DT_BONE1; id <= DT_BONE5; ++id) shown.push_back(id);
        std::vector<std::string> absent;
        for (int32_t id : shown) {
            if (!named.count(id)) absent.push_back(ItemName(id));
        }
        if (!absent.empty()) report.Table(t.itemName.path, "no name row for item " + engine::Join(", ", absent));
    }
    if (t.country.usable) {
        CheckIds(report, t.country, "ID", 0, [](const CountryData& row) { return row.ID; });
        for (size_t i = 0; i < t.country.rows.size(); ++i) {
            const std::string_view code = Text(t.country.rows[i].Code);
            // The length is tested along with the letters because all_of is true for an empty
            // range, so a blank code would otherwise pass. The plain 'A' to 'Z' range also keeps
            // the result independent of the locale.
            const bool upper =
                code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
            if (!upper) {
                report.Row(t.country.path, t.country.RowOf(i),
                           "Code " + Quote(code) + " is not two upper-case letters");
            }
        }
    }
}

}  // namespace game::content_rules

namespace game {

// Reads kUiPhraseKeys from the unnamed namespace above, which is visible only within this source
// file, so the function has to stay beside the list. Keys come out in list order, and that is also
// the order in which CheckUiPhrases names missing ones.
const std::vector<std::string>& RequiredUiPhraseKeys() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. The language guarantees that simultaneous first calls
    // build it once.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const content_rules::PhraseKey& entry : content_rules::kUiPhraseKeys) {
            if (entry.to < entry.from) {
                out.emplace_back(entry.key);
            } else {
                for (int n = entry.from; n <= entry.to; ++n) out.push_back(std::string(entry.key) + std::to_string(n));
            }
        }
        return out;
    }();
    return keys;
}

}  // namespace game
