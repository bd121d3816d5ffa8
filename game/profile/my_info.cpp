/*
 * Holds the player's profile as separately saved values: level and experience, reputation history,
 * chosen outfit, vehicle and interior, lifetime totals, dates and event counters. The constructor
 * creates them, replaces several kinds of unusable content with defaults, and only then starts
 * listening for coins and peanuts added to the inventory. Later changes follow one path: read the
 * saved value, compute, write it back, and for some of them raise an event for listeners. The
 * reputation list and the current vehicle's state are also held in memory, so code that changes
 * their saved values must keep both sides in step.
 */
#include "game/profile/my_info.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/math/decimal7.hpp"
#include "engine/math/mathf.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/text/number.hpp"
#include "engine/text/strings.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/constants.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/player_prefs_key.hpp"
#include "game/profile/barber_inventories.hpp"
#include "game/profile/character_inventory.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/profile/vehicle_inventory.hpp"
#include "game/services/analytics_event.hpp"

namespace game {
namespace {

using Key = PlayerPrefsKey;
using Value = PlayerPrefsValue;

constexpr std::string_view kDayFormat = "yyyy-MM-dd";
constexpr std::string_view kReputationFormat = "0.00";
constexpr int32_t kDefaultDogtoyID = ToInt(ITEM_PREDEFINED_ID::DT_BONE1);
constexpr int32_t kDefaultTicketCount = 3;
// Sets the default for the last roulette time to the start of the day nine days ago: on 10 March
// it is 1 March.
constexpr int kRouletteDaysBack = 9;
constexpr std::string_view kCollectCountConfig = "NewYear_Event_CollectCount";
constexpr std::string_view kMaxBagCountConfig = "NewYear_Event_MaxBagCount";

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

std::shared_ptr<PlayerPrefsInteger> MakeInteger(std::string_view key, int32_t value) {
    return PlayerPrefsInteger::Create(std::string(key), value);
}
std::shared_ptr<PlayerPrefsLong> MakeLong(std::string_view key, int64_t value) {
    return PlayerPrefsLong::Create(std::string(key), value);
}
std::shared_ptr<PlayerPrefsString> MakeString(std::string_view key, std::string_view value) {
    return PlayerPrefsString::Create(std::string(key), std::string(value));
}

// A date-time text value. A stored text that does not read as a date gives
// way to the default, so every getter and screen can rely on it.
std::shared_ptr<PlayerPrefsString> MakeDateText(std::string_view key, const std::string& defaultText) {
    auto value = MakeString(key, defaultText);
    // Checked once at creation, and the replacement is saved, so the same bad text is not reported
    // again at the next start.
    if (!engine::ParseDateTime(value->Value())) {
        engine::Log::Error("MyInfo: " + Quoted(key) + " is \"" + engine::EscapeForLog(value->Value()) +
                           "\", not a date and time; it starts again from \"" + defaultText + "\"");
        value->SetValue(defaultText);
    }
    return value;
}

// MakeDateText has already replaced unreadable text at creation, so the fallback matters only for
// text that became unreadable afterwards.
engine::DateTime DateOf(const PlayerPrefsString& value, engine::DateTime fallback) {
    return engine::ParseDateTime(value.Value()).value_or(fallback);
}

std::string NowText() { return engine::Clock::Now().ToString(); }
std::string Today() { return engine::Clock::Now().ToString(kDayFormat); }

// A day written as "yyyy-MM-dd" and nothing else.
std::optional<engine::DateTime> ParseDay(std::string_view text) {
    std::optional<engine::DateTime> day = engine::ParseDateTime(text);
    // Formatting the parsed day again and comparing it with the input rejects other spellings of a
    // valid date. A text such as "2024-3-5" does not match "2024-03-05" and is refused.
    if (!day || day->ToString(kDayFormat) != text || day->TimeOfDay().Ticks() != 0) return std::nullopt;
    return day;
}

// One entry for today at the lowest reputation. It must stay readable by ParseReputationText,
// because LoadReputationList parses it again after a failure and uses the result unchecked.
std::string DefaultReputationText() {
    return Today() + MyInfo::delimiterReputationValue + engine::FormatNumber(MyInfo::MIN_REPUTATION, kReputationFormat);
}

// The whole saved list, or none when any part of it is not what the
// profile writes.
std::optional<std::vector<MyInfo::ReputationData>> ParseReputationText(std::string_view text, std::string& why) {
    // Filled in saved order, which is oldest first. One bad entry discards the whole list, and
    // `why` is set only on that path, for the caller's log line.
    std::vector<MyInfo::ReputationData> out;
    for (const std::string& piece : engine::Split(text, MyInfo::delimiterReputationDay)) {
        std::vector<std::string> parts = engine::Split(piece, MyInfo::delimiterReputationValue);
        if (parts.size() != 2) {
            why = "entry \"" + engine::EscapeForLog(piece) + "\" is not a date and a value";
            return std::nullopt;
        }
        if (!ParseDay(parts[0])) {
            why = "entry \"" + engine::EscapeForLog(piece) + "\" has no date of the form yyyy-MM-dd";
            return std::nullopt;
        }
        std::optional<float> value = engine::ParseFloat(parts[1]);
        // The finite check is separate because a parsed float may still be infinite or not a
        // number, and either would spoil the later arithmetic on the history.
        if (!value || !std::isfinite(*value)) {
            why = "entry \"" + engine::EscapeForLog(piece) + "\" has no number";
            return std::nullopt;
        }
        out.push_back({parts[0], *value});
    }
    return out;
}

// Entry `index` of a comma list of ids; -1 when the list has no such entry
// or the entry is empty or not a number.
int32_t ReadIdEntry(const std::string& list, int32_t index, std::string_view key, std::string_view missing,
                    std::string_view what) {
    // The position in the list is the character or product id itself. With "0,,3", index 2 gives
    // 3, index 1 is an empty entry and gives -1 with an error, and index 5 lies past the end and
    // gives -1 with a warning.
    std::vector<std::string> entries = engine::Split(list, MyInfo::delimiterCharID);
    const std::string where = std::string(what) + " " + std::to_string(index);
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        engine::Log::Warning(std::string(missing) + " (" + where + "; " + Quoted(key) + " has " +
                             std::to_string(entries.size()) + " entries)");
        return -1;
    }
    std::optional<int32_t> id = engine::ParseInt32(entries[index]);
    if (!id) {
        engine::Log::Error(std::string(missing) + " (" + where + "; entry " + std::to_string(index) + " of " +
                           Quoted(key) + " is \"" + engine::EscapeForLog(entries[index]) + "\", not a number)");
        return -1;
    }
    return *id;
}

// Sets entry `index`, first filling the list up to it with empty entries.
void WriteIdEntry(PlayerPrefsString& list, int32_t index, int32_t id, std::string_view key) {
    // Must come before the cast to size_t below, where -1 would turn into an enormous list size.
    if (index < 0) {
        engine::Log::Error("MyInfo: no entry " + std::to_string(index) + " in " + Quoted(key) + "; nothing is stored");
        return;
    }
    std::vector<std::string> entries = engine::Split(list.Value(), MyInfo::delimiterCharID);
    // Growing keeps positions equal to ids. Storing id 5 at index 3 of the list "0" gives "0,,,5";
    // the empty entries read back as -1 until they are set.
    if (static_cast<size_t>(index) >= entries.size()) entries.resize(static_cast<size_t>(index) + 1);
    entries[index] = std::to_string(id);
    // The delimiter is a single char without a terminator, so the view is given its length of 1
    // explicitly.
    list.SetValue(engine::Join(std::string_view(&MyInfo::delimiterCharID, 1), entries));
}

// Lifetime totals never wrap.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Signed overflow is undefined in C++, so the builtin detects it instead of a check on the
    // sum. A sum overflows only when both operands have the same sign, so the sign of b tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

void Add(PlayerPrefsLong& value, int64_t n) { value.SetValue(SaturatingAdd(value.Value(), n)); }

// Twelve random hex digits. It only has to tell players apart, so it comes
// from the OS's random source and never from anything that identifies the
// machine. Only a store without an id takes it, so an installation keeps
// its first one.
std::string MakeUserID() {
    uint64_t bits = 0;
    // Both creating the device and drawing from it can throw, so the two steps share one try
    // block.
    try {
        std::random_device device;
        bits = (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("MyInfo: no random source for the user id (") + e.what() +
                             "); the clock seeds it instead");
        std::mt19937_64 fallback(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                 static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        bits = fallback();
    }
    // Twelve digits and the terminating null. The mask keeps the low 48 bits, which is exactly
    // twelve hex digits, and the format pads with zeros: 0xAB becomes "0000000000ab".
    char text[13];
    std::snprintf(text, sizeof text, "%012llx", static_cast<unsigned long long>(bits & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace

// ---- construction ----------------------------------------------------------

MyInfo::MyInfo() {
    reputationList.clear();
    // The material lists hide rows of themes above the player's level.
    MaterialDataManager::Instance().SetPlayerLevelSource([] { return MyInfo::Instance().CurrentLevel(); });

    // A fresh id is computed at every construction because it is passed as the default; a store
    // that already has one ignores it.
    ppstrUserID = MakeString(Key::USER_ID, MakeUserID());
    if (ppstrUserID->Value().empty()) {
        engine::Log::Error("MyInfo: " + Quoted(Key::USER_ID) + " is empty; a new id is made");
        ppstrUserID->SetValue(MakeUserID());
    }
    ppnOpenYoutube = MakeInteger(Key::YOUTUBE, Value::FALSE);
    ppnRemoveAD = MakeInteger(Key::AD_REMOVE, Value::FALSE);
    ppnAdjustExp = MakeInteger(Key::ADJUST_EXP, Value::FALSE);
    ppnOpenEventNotice = MakeInteger(Key::EVENT_OPEN_NOTICE_SUMMER, Value::FALSE);
    ppnOpenRewardNotice = MakeInteger(Key::REWARD_ILLUSTRATOR1, Value::FALSE);
    ppnFinishTutorial = MakeInteger(Key::FIRST_ENTER_BARBER, Value::FALSE);
    ppnFirstDecoEnter = MakeInteger(Key::FIRST_CLICK_HAIR_SHOP, Value::FALSE);
    ppnFirstZoomIn = MakeInteger(Key::FIRST_ZOOM_IN, Value::FALSE);
    ppnFirstTouchNPC = MakeInteger(Key::FIRST_TOUCH_NPC, Value::FALSE);
    ppnSpeedMode = MakeInteger(Key::SPEED_MODE, Value::FALSE);
    ppnLevel = MakeInteger(Key::LEVEL, Value::DEFAULT_LEVEL);
    if (ppnLevel->Value() < Value::DEFAULT_LEVEL) {
        engine::Log::Error("MyInfo: " + Quoted(Key::LEVEL) + " is " + std::to_string(ppnLevel->Value()) +
                           ", below the first level; it starts again from 1");
        ppnLevel->SetValue(Value::DEFAULT_LEVEL);
    }
    ppfExp = PlayerPrefsFloat::Create(std::string(Key::EXP), Value::DEFAULT_EXP);
    // An experience that is not a number would stay so: every comparison in AddExp is false for
    // it, and any sum with it is again not a number.
    if (!std::isfinite(ppfExp->Value())) {
        engine::Log::Error("MyInfo: " + Quoted(Key::EXP) + " is not a finite number; it starts again from 0");
        ppfExp->SetValue(Value::DEFAULT_EXP);
    }
    ppnCharacterID = MakeInteger(Key::CHARACTER_ID, Value::DEFAULT_CHARACTER_ID);
    ppstrCostumeID = MakeString(Key::COSTUME_ID, Value::DEFAULT_COSTUME_ID_LIST);
    ppnInteriorProductID = MakeInteger(Key::INTERIOR_Product_ID, Value::DEFAULT_INTERIOR_PROUDCT_ID);
    ppstrInteriorDesignID = MakeString(Key::INTERIOR_DESIGN_ID, Value::DEFAULT_INTERIOR_DESIGN_ID_LIST);
    ppstrReputationList = MakeString(Key::MY_REPUTATION_List, DefaultReputationText());
    // Reads the value made just above and fills reputationList, which the reputation methods use
    // without checking that it has entries.
    LoadReputationList();
    pplTopScore = MakeLong(Key::MY_TOP_SCORE, Value::DEFAULT_MY_TOP_SCORE);
    pplTotalScore = MakeLong(Key::MY_TOTAL_SCORE, Value::DEFAULT_MY_TOTAL_SCORE);
    // A profile that starts after coins were earned begins its totals with
    // what is held.
    pplTotalCoin = MakeLong(Key::MY_TOTAL_COIN, Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::COIN));
    pplTotalDia = MakeLong(Key::MY_TOTAL_DIA, Inventory::Instance().GetItemCount(ITEM_PREDEFINED_ID::PEANUT));
    pplTotalPlayCount = MakeLong(Key::TOTAL_PLAYCOUNT, Value::DEFAULT_TOTAL_PLAYCOUNT);
    pplTotalDecoCount = MakeLong(Key::TOTAL_DECOCOUNT, Value::DEFAULT_TOTAL_DECOCOUNT);
    pplSuccessDecoCount = MakeLong(Key::SUCCESS_DCOUNT, Value::DEFAULT_SUCCESS_DECOCOUNT);
    pplFailDecoCount = MakeLong(Key::FAIL_DECOCOUNT, Value::DEFAULT_FAIL_DECOCOUNT);
    pplDecoCountEvent = MakeLong(Key::EVENT_DECO_WHITEDAY, 0);
    pplCollectCountEvent = MakeLong(Key::EVENT_COLLECT_CANDY, 0);
    pplBagCountEvent = MakeLong(Key::EVENT_COLLECT_CANDY_BAG, 0);
    ppstrLastRouletteTime_Event =
        MakeDateText(Key::EVENT_LASTTIME_ROULETTE, engine::Clock::Now().Date().AddDays(-kRouletteDaysBack).ToString());
    ppnDogtoyID = MakeInteger(Key::EQUIP_BONE_ID, kDefaultDogtoyID);
    ppnVehicleID = MakeInteger(Key::VEHICLE_ID, Value::DEFAULT_VEHICLE_ID);
    ppstrLastADBonusCoinTime =
        MakeDateText(Key::LAST_AD_REWARD_BONUSCOIN_TIME, std::string(Value::DEFAULT_ADBONUS_COINTIME));
    ppstrLastADBonusDecoTime =
        MakeDateText(Key::LAST_AD_REWARD_BONUSDECO_TIME, std::string(Value::DEFAULT_ADBONUS_DECOTIME));
    ppstrLastADBonusMaterialTime =
        MakeDateText(Key::LAST_AD_REWARD_BONUSMATERIAL_TIME, std::string(Value::DEFAULT_ADBONUS_MATTIME));
    ppstrLastHiddenCoinTime = MakeDateText(Key::LAST_HIDDEN_COIN_TIME, std::string(Value::DEFAULT_HIDDEN_COIN_TIME));
    pplDailyHiddenCoinCount = MakeLong(Key::DAILY_HIDDEN_COIN_COUNT, Value::DEFAULT_DAILY_HIDDEN_COIN_COUNT);
    ppnLastPackageID = MakeInteger(Key::LAST_PACKAGE_ID, Value::DEFAULT_PACKAGE_ID);
    ppnActivatePackage = MakeInteger(Key::ACTIVATE_PACKAGE, Value::FALSE);
    ppstrLastPackageTime = MakeDateText(Key::LAST_PACKAGE_TIME, NowText());
    ppstrLastNoTicketTime = MakeDateText(Key::EVENT_SUMMER_LASTTIME_ZEROTICKET, NowText());
    ppnTicketCnt = MakeInteger(Key::EVENT_SUMMER_TICKETCOUNT, kDefaultTicketCount);

    // A costume no longer owned (or never chosen) puts the player back in
    // the one outfit everybody owns.
    const int32_t character = CurrentCharacterID();
    // An entry that is missing or unreadable comes back as -1 and goes through this same ownership
    // test, so a damaged list is handled like a lost costume.
    if (!CharacterInventory::Instance().HasCostume(character, GetCurrentCostumeID(character))) {
        // Replaces the character as well as the costume, and writes the costume into that
        // character's own entry.
        ChangeCharacter(CharacterInventory::PELMO_ID, Value::DEFAULT_COSTUME_ID);
    }
    if (!VehicleInventory::Instance().HasVehicle(CurrentVehicleID())) {
        engine::Log::Warning("MyInfo: vehicle " + std::to_string(CurrentVehicleID()) +
                             " is not owned; vehicle 0 is selected");
        // Set directly and not through ChangeVehicle, so no event is raised here;
        // CurrentVehicleState() fetches the state when it is first asked for.
        ppnVehicleID->SetValue(Value::DEFAULT_VEHICLE_ID);
    }
    // Runs after the level and experience have been checked above, since it computes from both.
    RescaleExpOnce();
    m_bInitComplete = true;

    // Registered last, because the handlers write to the coin and peanut totals, which must exist
    // by then. The totals of a new profile already include what is held, so only later additions
    // may be counted.
    auto& events = Inventory::Instance().EventManager();
    m_coinListener = events.AddListener(InventoryEventType::ADD, ITEM_PREDEFINED_ID::COIN,
                                        ON_ITEM_EVENT_DELEGATE(m_life, this, &MyInfo::OnAddCoin));
    m_diaListener = events.AddListener(InventoryEventType::ADD, ITEM_PREDEFINED_ID::PEANUT,
                                       ON_ITEM_EVENT_DELEGATE(m_life, this, &MyInfo::OnAddDia));
}

void MyInfo::RescaleExpOnce() {
    // The saved flag makes this a one-time step. A profile with no experience skips the conversion
    // but still gets the flag, so experience earned later is not rescaled.
    if (ppnAdjustExp->Value() == 0) {
        const float exp = CurrentExp();
        if (exp > 0.0f) {
            const float adjusted = LevelDataManager::Instance().GetAdjustExp(CurrentLevel(), exp);
            // A negative or non-finite result is not usable as experience, so the old value is
            // kept.
            if (adjusted >= 0.0f && std::isfinite(adjusted)) {
                ppfExp->SetValue(adjusted);
            } else {
                engine::Log::Error("MyInfo: experience " + engine::FormatFloat(exp) + " of level " +
                                   std::to_string(CurrentLevel()) + " cannot be rescaled; it is kept");
            }
        }
        // Set even when the conversion failed, so it is not tried again at the next start.
        ppnAdjustExp->SetValue(1);
    }
}

void MyInfo::DataClear() {
    // Asking for the instance would build one if there were none, so existence is tested first.
    // The listeners are released while the inventory they are registered with still exists, before
    // it is cleared below.
    if (Exists()) {
        MyInfo& self = Instance();
        self.m_coinListener.Reset();
        self.m_diaListener.Reset();
    }
    barber_inventories::ClearInteriorInventory();
    Inventory::DataClear();
    // Comes last; `self` must not be used after it.
    Drop();
}

// ---- experience ------------------------------------------------------------

void MyInfo::AddExp(float exp) {
    if (!std::isfinite(exp)) {
        engine::Log::Error("MyInfo.AddExp: " + engine::FormatFloat(exp) + " is not a number of experience; ignored");
        return;
    }
    const LevelDataManager& levels = LevelDataManager::Instance();
    // A running amount that is saved only at the end. A negative `exp` can lower it, but nothing
    // here lowers the level.
    float e = CurrentExp() + exp;
    int32_t level = CurrentLevel();
    for (;;) {
        const int32_t required = levels.GetRequiredExpForNextLevel(level);
        // Suppose levels 1, 2 and 3 need 100, 150 and 200, and a level 1 player with 90 gains 180.
        // The sum 270 pays 100 and leaves 170 at level 2, then pays 150 and leaves 20 at level 3,
        // where the loop stops.
        if (!(e >= static_cast<float>(required))) break;
        // At the largest int the next level cannot be computed without overflow, so it counts as
        // having no row. A negative requirement marks a level that is not in the table.
        const int32_t next =
            level == std::numeric_limits<int32_t>::max() ? -1 : levels.GetRequiredExpForNextLevel(level + 1);
        if (next < 0) {
            if (required < 0) {
                // Neither this level nor the next is in the table: there is no
                // bar to fill, so what the player has stays.
                engine::Log::Error("MyInfo.AddExp: levels " + std::to_string(level) + " and " +
                                   std::to_string(level + 1) + " have no row; experience stays " +
                                   engine::FormatFloat(CurrentExp()));
                // Reached only on the first pass, because a level is entered only after its
                // requirement was found to be non-negative. No level has been gained yet, so
                // nothing is half saved.
                return;
            }
            // The highest level: the bar stays full.
            e = static_cast<float>(required);
            break;
        }
        ++level;
        // The level is saved before analytics and tasks are told of it, so they can read the new
        // one. The saved experience still has its value from before this call until the loop ends.
        ppnLevel->SetValue(level);
        AnalyticsEvent::LevelUp(level);
        UserTaskManager::Instance().LevelUp(level);
        e -= static_cast<float>(required);
        // Plays once for each level gained, and is skipped when there is no sound manager.
        if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayEffect(SoundManager::EFFECT::LevelUp);
    }
    ppfExp->SetValue(e);
    m_onExpChanged.Raise();
}

// ---- reputation ------------------------------------------------------------

void MyInfo::PushReputation(ReputationData entry) {
    // Makes room before adding, so the list never ends above the limit. A full list loses its
    // first entry, which is the oldest, because entries are appended in order.
    if (reputationList.size() >= MAX_REPUTATION_DAYS) {
        reputationList.erase(
            reputationList.begin(),
            reputationList.begin() + static_cast<std::ptrdiff_t>(reputationList.size() - MAX_REPUTATION_DAYS + 1));
    }
    reputationList.push_back(std::move(entry));
}

void MyInfo::StoreReputationList() {
    std::string text;
    for (const ReputationData& entry : reputationList) {
        // The day delimiter goes between entries only; a trailing one could read back as an extra
        // entry and make the whole list unreadable.
        if (!text.empty()) text += delimiterReputationDay;
        text += entry.date;
        text += delimiterReputationValue;
        // Saved with two decimals, while the list in memory keeps the full float, so a restart can
        // change the value slightly.
        text += engine::FormatNumber(entry.value, kReputationFormat);
    }
    ppstrReputationList->SetValue(std::move(text));
}

void MyInfo::LoadReputationList() {
    reputationList.clear();
    std::string why;
    std::optional<std::vector<ReputationData>> saved = ParseReputationText(ppstrReputationList->Value(), why);
    if (!saved) {
        engine::Log::Error("MyInfo: " + Quoted(Key::MY_REPUTATION_List) + " cannot be read (" + why +
                           "); the history starts again from today at 1.00");
        ppstrReputationList->SetValue(DefaultReputationText());
        saved = ParseReputationText(ppstrReputationList->Value(), why);
    }
    // Going through PushReputation trims a saved list that is longer than the limit down to its
    // newest entries.
    for (ReputationData& entry : *saved) PushReputation(std::move(entry));

    const std::string today = Today();
    const ReputationData last = reputationList.back();
    // A second start on the same day changes nothing, so the weekly loss cannot be taken twice.
    if (last.date == today) return;
    // One point lost per whole week without play. A clock set back before
    // the last day played costs nothing and gains nothing.
    const int64_t days = (engine::Clock::Now() - *ParseDay(last.date)).Days();
    // Integer division drops the odd days. With a last entry on 1 May and a start on 16 May, 15
    // days make 2 weeks, so 4.50 would fall to 2.50 within the limits. The leftover day is not
    // carried over, because the new entry is dated today.
    const int64_t weeks = days > 0 ? days / 7 : 0;
    const float value = engine::Mathf::Clamp(last.value - static_cast<float>(weeks), MIN_REPUTATION, MAX_REPUTATION);
    PushReputation({today, value});
    StoreReputationList();
}

void MyInfo::AddReputation(float additive) {
    if (!std::isfinite(additive)) {
        engine::Log::Error("MyInfo.AddReputation: " + engine::FormatFloat(additive) + " is not a number; ignored");
        return;
    }
    const std::string today = Today();
    // The first change of a day, for example when play runs past midnight, opens an entry that
    // carries on from the last value. No weekly loss is applied here.
    if (reputationList.back().date != today) PushReputation({today, reputationList.back().value});
    // Taken only after the possible push above, which may move the list's storage and leave an
    // earlier reference dangling.
    float& value = reputationList.back().value;
    value = engine::Mathf::Clamp(engine::AddAsDecimal7(value, additive), MIN_REPUTATION, MAX_REPUTATION);
    StoreReputationList();
    m_onReputationChanged.Raise();
}

float MyInfo::CurrentReputation() const { return reputationList.back().value; }

// ---- character, interior, vehicle, toy -------------------------------------

int32_t MyInfo::GetCurrentCostumeID(int32_t characterID) const {
    return ReadIdEntry(ppstrCostumeID->Value(), characterID, Key::COSTUME_ID, "Current Costume not exists",
                       "character");
}

int32_t MyInfo::GetCurrentInteriorDesignID(int32_t productID) const {
    return ReadIdEntry(ppstrInteriorDesignID->Value(), productID, Key::INTERIOR_DESIGN_ID,
                       "Current Interior not exists", "interior product");
}

void MyInfo::ChangeCharacter(int32_t characterID, int32_t costumeID) {
    // Both the selection and the costume are saved before the event, so a listener reads the new
    // pair.
    ppnCharacterID->SetValue(characterID);
    AddCharacter(characterID, costumeID);
    m_onCharacterChanged.Raise();
}

void MyInfo::AddCharacter(int32_t characterID, int32_t costumeID) {
    // Records which costume a character wears without selecting that character and without raising
    // an event.
    WriteIdEntry(*ppstrCostumeID, characterID, costumeID, Key::COSTUME_ID);
}

void MyInfo::ChangeCurrentInteriorProductID(int32_t productID) { ppnInteriorProductID->SetValue(productID); }

void MyInfo::ChangeInteriorSkin(int32_t productID, int32_t designID) {
    ppnInteriorProductID->SetValue(productID);
    AddInteriorProduct(productID, designID);
}

void MyInfo::AddInteriorProduct(int32_t productID, int32_t designID) {
    WriteIdEntry(*ppstrInteriorDesignID, productID, designID, Key::INTERIOR_DESIGN_ID);
}

std::shared_ptr<VehicleState> MyInfo::CurrentVehicleState() {
    // Fetched on first use and then kept. Code that changes the vehicle id must replace the kept
    // state as well, as ChangeVehicle does.
    if (!m_objCurrentVehicleState) {
        m_objCurrentVehicleState = VehicleInventory::Instance().GetVehicleState(CurrentVehicleID());
    }
    return m_objCurrentVehicleState;
}

void MyInfo::ChangeVehicle(int32_t vehicleID) {
    ppnVehicleID->SetValue(vehicleID);
    // Replaced before the event is raised; otherwise a listener asking for the current state would
    // get the previous vehicle's.
    m_objCurrentVehicleState = VehicleInventory::Instance().GetVehicleState(vehicleID);
    m_onVehicleChanged.Raise();
}

void MyInfo::ChangeDogtoy(int32_t dogtoyID) {
    ppnDogtoyID->SetValue(dogtoyID);
    m_onToyChanged.Raise();
}

// ---- scores and totals -----------------------------------------------------

bool MyInfo::SetMyTopScore(int64_t score) {
    // Equalling the record does not count: with a top score of 500, another 500 returns false and
    // 501 is saved and reported to the tasks.
    if (score <= MyTopScore()) return false;
    pplTopScore->SetValue(score);
    UserTaskManager::Instance().OnBreakMyTopScore();
    return true;
}

void MyInfo::AddTotalScore(int64_t score) { Add(*pplTotalScore, score); }
void MyInfo::AddRunGamePlayCount() { Add(*pplTotalPlayCount, 1); }

void MyInfo::AddDecoCount(bool success) {
    Add(*pplTotalDecoCount, 1);
    // Every decoration counts once in the total and once in either the success or the failure
    // count, so the three have to be updated together.
    Add(success ? *pplSuccessDecoCount : *pplFailDecoCount, 1);
}

void MyInfo::AddTotalCoin(int64_t n) { Add(*pplTotalCoin, n); }
void MyInfo::AddTotalDia(int64_t n) { Add(*pplTotalDia, n); }
// Registered for additions only, so spending coins does not lower the lifetime total.
void MyInfo::OnAddCoin(Item&, int64_t delta) { AddTotalCoin(delta); }
void MyInfo::OnAddDia(Item&, int64_t delta) { AddTotalDia(delta); }

// ---- times -----------------------------------------------------------------

engine::DateTime MyInfo::LastADBonusCoinTime() const {
    return DateOf(*ppstrLastADBonusCoinTime, engine::DateTime(2000, 1, 1));
}
engine::DateTime MyInfo::LastADBonusDecoTime() const {
    return DateOf(*ppstrLastADBonusDecoTime, engine::DateTime(2000, 1, 1));
}
engine::DateTime MyInfo::LastADBonusMaterialTime() const {
    return DateOf(*ppstrLastADBonusMaterialTime, engine::DateTime(2000, 1, 1));
}
engine::DateTime MyInfo::LastHiddenCoinTime() const {
    return DateOf(*ppstrLastHiddenCoinTime, engine::DateTime(2000, 1, 1));
}
// An unreadable text counts as now here, while the four getters above fall back to the start of
// 2000.
engine::DateTime MyInfo::LastPackageTime() const { return DateOf(*ppstrLastPackageTime, engine::Clock::Now()); }

void MyInfo::UpdateADBonusCoinTime() { ppstrLastADBonusCoinTime->SetValue(NowText()); }
void MyInfo::UpdateADBonusDecoTime() { ppstrLastADBonusDecoTime->SetValue(NowText()); }
void MyInfo::UpdateADBonusMaterialTime() { ppstrLastADBonusMaterialTime->SetValue(NowText()); }
void MyInfo::UpdatePackageTime() { ppstrLastPackageTime->SetValue(NowText()); }

void MyInfo::UpdateHiddenCoinTime() {
    ppstrLastHiddenCoinTime->SetValue(NowText());
    // The count covers the hidden coins taken since the time saved above, so a new time starts it
    // again at 0.
    pplDailyHiddenCoinCount->SetValue(0);
}

void MyInfo::AddHiddenCoinCount() { Add(*pplDailyHiddenCoinCount, 1); }

// ---- seasonal event --------------------------------------------------------

void MyInfo::SuccessEventDeco() { Add(*pplDecoCountEvent, 1); }

void MyInfo::AddEventCollectItem(int32_t count, bool isExchange) {
    Add(*pplCollectCountEvent, count);
    // Without the exchange the items just pile up; the next exchange converts them together with
    // any collected later.
    if (isExchange) ExchangeEventItems();
}

void MyInfo::ExchangeEventItems() {
    const EtcConfigManager& config = EtcConfigManager::Instance();
    const int64_t perBag = config.GetInteger(kCollectCountConfig);
    const int64_t maxBags = config.GetInteger(kMaxBagCountConfig);
    // The amount per bag is a divisor below, so a missing or zero setting must stop here.
    if (perBag <= 0) {
        engine::Log::Error("MyInfo: " + std::string(kCollectCountConfig) + " is " + std::to_string(perBag) +
                           "; collected items are not exchanged");
        return;
    }
    const int64_t collected = CollectCount_Event();
    const int64_t bags = BagCount_Event();
    // Past this test at least one bag can be made. It also covers a bag count above the limit,
    // where the room left would be negative and the exchange would run backwards.
    if (collected < perBag || bags >= maxBags) return;
    // With 10 items per bag, a limit of 5 bags, 37 items and 3 bags held, the items would make 3
    // bags but only 2 fit. That leaves 17 items and 5 bags, and the 17 wait for room.
    const int64_t k = std::min(collected / perBag, maxBags - bags);
    pplCollectCountEvent->SetValue(collected - k * perBag);
    AddEventBagItem(static_cast<int32_t>(std::min<int64_t>(k, std::numeric_limits<int32_t>::max())));
}

void MyInfo::AddEventBagItem(int32_t count) {
    Add(*pplBagCountEvent, count);
    const int64_t maxBags = EtcConfigManager::Instance().GetInteger(kMaxBagCountConfig);
    // Bags over the limit are lost: 4 held plus 3 added with a limit of 5 ends at 5. The exchange
    // computes the free room beforehand, so its items are not wasted this way.
    if (BagCount_Event() > maxBags) pplBagCountEvent->SetValue(maxBags);
}

bool MyInfo::ConsumeEventBagItem(int32_t value) {
    if (BagCount_Event() < value) return false;
    // Widened before the sign is changed, because negating the smallest 32-bit value would
    // overflow.
    Add(*pplBagCountEvent, -static_cast<int64_t>(value));
    // Using bags makes room, so waiting items are turned into new ones at once. In the example of
    // 17 items and 5 bags, using one bag ends with 7 items and 5 bags again.
    ExchangeEventItems();
    return true;
}

}  // namespace game
