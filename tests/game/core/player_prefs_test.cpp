/*
 * Checks how typed player preferences move between memory, the preference store, the file on disk
 * and the cloud copy kept in SharedData. A typed value takes its start from the store, or from the
 * cloud dictionary when a cloud load is flagged, and falls back to its default if the text does
 * not convert. A change goes to file and cloud copy at once while the update gate is open; behind
 * a closed gate it waits for a flush. Tests compare Value() with OnDisk(), which opens the file
 * through a separate store, and use Restart() to show what the next process would read.
 */
#include "game/core/player_prefs.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <string>

#include "engine/datetime/clock.hpp"
#include "engine/datetime/timezone.hpp"
#include "engine/json/variant_dictionary.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "tests/game/core/prefs_fixture.hpp"

namespace game_test {
namespace {

using game::PlayerPrefsDateTime;
using game::PlayerPrefsFloat;
using game::PlayerPrefsInteger;
using game::PlayerPrefsLong;
using game::PlayerPrefsString;

using PlayerPrefsTest = PrefsTest;

// The values are picked to strain the text form: the smallest int64, a float with no exact binary
// form, and a string holding commas, a newline and quotes that the JSON file must carry unharmed.
// Each Create after the restart passes the first default again, which differs from the saved
// value, so a lost key would show.
TEST_F(PlayerPrefsTest, EveryTypeSurvivesAProcessRestartInItsCanonicalText) {
    const engine::DateTime when(2024, 3, 5, 4, 0, 0, engine::DateTimeKind::Utc);
    PlayerPrefsInteger::Create("Level", 1)->SetValue(-42);
    PlayerPrefsLong::Create("Coin", 0)->SetValue(std::numeric_limits<int64_t>::min());
    PlayerPrefsFloat::Create("Exp", 0.0f)->SetValue(0.1f);
    PlayerPrefsString::Create("CostumeID", "0,0,0,0")->SetValue("1,2,\n\"x\"");
    PlayerPrefsDateTime::Create("WeeklyEventStartTime", engine::DateTime(2000, 1, 1))->SetValue(when);

    // Every change with the gate open is on disk at once, not only at the end.
    EXPECT_EQ(OnDisk("Level"), "-42");
    EXPECT_EQ(OnDisk("Coin"), "-9223372036854775808");
    EXPECT_EQ(OnDisk("Exp"), "0.1");
    // A date is stored as the decimal text of ToBinary(), which carries the kind along with the
    // ticks, so a UTC date comes back as UTC.
    EXPECT_EQ(OnDisk("WeeklyEventStartTime"), std::to_string(when.ToBinary()));

    Restart();
    EXPECT_EQ(PlayerPrefsInteger::Create("Level", 1)->Value(), -42);
    EXPECT_EQ(PlayerPrefsLong::Create("Coin", 0)->Value(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(PlayerPrefsFloat::Create("Exp", 0.0f)->Value(), 0.1f);
    EXPECT_EQ(PlayerPrefsString::Create("CostumeID", "0,0,0,0")->Value(), "1,2,\n\"x\"");
    EXPECT_EQ(PlayerPrefsDateTime::Create("WeeklyEventStartTime", engine::DateTime(2000, 1, 1))->Value(), when);
    EXPECT_EQ(ErrorCount(), 0u);
}

// Create takes the value from the store at that moment: here the key is absent, so it is the
// default 1. Writing "9" straight into the store afterwards does not reach the live object. Code
// that changes a typed key directly in the store therefore leaves live values out of step.
TEST_F(PlayerPrefsTest, ValueIsReadOnceAndNeverFromTheStoreAgain) {
    auto level = PlayerPrefsInteger::Create("Level", 1);
    Store().SetString("Level", "9");
    EXPECT_EQ(level->Value(), 1);
}

// Creating a value behind the closed gate still gives a usable Value(), but neither the store nor
// the cloud copy learns of the key. Both are filled together by the flush, which is why the mirror
// is checked next to the store.
TEST_F(PlayerPrefsTest, ClosedGateHoldsCreationAndChangesUntilTheFlush) {
    Prefs().Inhibit_UpdatePlayerPrefs();
    auto coin = PlayerPrefsLong::Create("Coin", 5);
    EXPECT_EQ(coin->Value(), 5);
    EXPECT_FALSE(Store().HasKey("Coin"));
    EXPECT_EQ(Shared().GetLocalDataKey("Coin"), nullptr);
    coin->SetValue(7);
    EXPECT_FALSE(Store().HasKey("Coin"));

    Prefs().SaveAllForce();
    // A forced save writes past the gate without opening it. The next change, to 8, is therefore
    // held back again and the disk keeps "7" until a flush.
    EXPECT_FALSE(Prefs().IsAllow_UpdatePlayerPrefs());
    EXPECT_EQ(OnDisk("Coin"), "7");
    ASSERT_NE(Shared().GetLocalDataKey("Coin"), nullptr);
    EXPECT_EQ(Shared().GetLocalDataKey("Coin")->AsInt64(), 7);

    coin->SetValue(8);
    EXPECT_EQ(OnDisk("Coin"), "7");
    Prefs().Allow_UpdatePlayerPrefs(false);
    EXPECT_EQ(OnDisk("Coin"), "7");  // opening without a flush writes nothing held back
    Prefs().Allow_UpdatePlayerPrefs(true);
    // Opening the gate with true flushes as well, so the pending 8 is written now and not at the
    // next SetValue.
    EXPECT_EQ(OnDisk("Coin"), "8");
}

TEST_F(PlayerPrefsTest, PauseResumeAndQuitFlushWhateverTheGate) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // world is handed in as an argument.
        void (*act)(engine::World&);
    };
    const Case cases[] = {
        {"pause", [](engine::World& w) { w.SendApplicationPause(true); }},
        {"resume", [](engine::World& w) { w.SendApplicationPause(false); }},
        {"SharedData.Quit", [](engine::World&) { game::SharedData::Quit(); }},
    };
    int64_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The gate is closed again in each pass, so a case does not depend on what the previous
        // notification did to it.
        Prefs().Inhibit_UpdatePlayerPrefs();
        auto coin = PlayerPrefsLong::Create("Coin", 0);
        coin->SetValue(++n);
        // Shows that the value is really pending before the action runs. In the second pass, for
        // example, the disk still holds "1" from the first while the live value is 2. Without this
        // check an early write would make the flush look as if it worked.
        EXPECT_NE(OnDisk("Coin"), std::to_string(n));
        c.act(world());
        EXPECT_EQ(OnDisk("Coin"), std::to_string(n));
    }
    // The third case asks to quit and does not end the world on the spot, so the request can still
    // be read here.
    EXPECT_TRUE(world().QuitRequested());
}

// No explicit save is made here. The 3 exists only in memory when the world ends, so reading 3
// rather than the default 1 shows that the quit notification flushed it before the new world
// opened the same file.
TEST_F(PlayerPrefsTest, ValuesHeldBackByTheGateReachTheNextProcessThroughTheQuitNotification) {
    Prefs().Inhibit_UpdatePlayerPrefs();
    PlayerPrefsInteger::Create("Level", 1)->SetValue(3);
    Restart();  // the world's end tells the application it quits
    EXPECT_EQ(PlayerPrefsInteger::Create("Level", 1)->Value(), 3);
}

// The text "007" parses as 7, but its canonical text is "7". The difference is enough for Create
// to write the key anew, with no SetValue and no flush in between.
TEST_F(PlayerPrefsTest, LeadingZerosAreRewrittenAtOnce) {
    Store().SetString("Level", "007");
    EXPECT_EQ(PlayerPrefsInteger::Create("Level", 1)->Value(), 7);
    EXPECT_EQ(OnDisk("Level"), "7");
}

// The broken texts cover several ways to fail: no digits at all, digits followed by a letter, a
// decimal comma and a leading space. A parser that stopped at the first bad character would turn
// "12x" into 12, and one that skipped blanks would turn " 4" into 4; here both must give the
// default 0.
TEST_F(PlayerPrefsTest, GarbageUnderEveryTypedKeyGivesDefaultsAndOneLogLineEach) {
    Store().SetString("FirstRun", "yes");
    Store().SetString("Level", "abc");
    Store().SetString("Coin", "12x");
    Store().SetString("Exp", "1,5");
    Store().SetString("WeeklyEventStartTime", "Monday");
    Store().SetString("TotalPlayCount", " 4");
    Store().SetString("GDPRAgreed", "1");  // a direct key, must survive
    Store().Save();
    Restart();

    // An unreadable "FirstRun" must not count as a first launch, since that would wipe the store.
    // The value becomes 1, the launch flag stays false, and the directly stored "GDPRAgreed" is
    // still there to prove that no wipe took place.
    Prefs().CheckFirst();
    EXPECT_EQ(Prefs().FirstRun()->Value(), 1);
    EXPECT_FALSE(game::GameDataLoaderFlags::Current().is_launched_first_time_);
    EXPECT_EQ(OnDisk("FirstRun"), "1");
    EXPECT_EQ(OnDisk("GDPRAgreed"), "1");

    const engine::DateTime fallback(2000, 1, 1);
    EXPECT_EQ(PlayerPrefsInteger::Create("Level", 1)->Value(), 1);
    EXPECT_EQ(PlayerPrefsLong::Create("Coin", 0)->Value(), 0);
    EXPECT_EQ(PlayerPrefsFloat::Create("Exp", 0.0f)->Value(), 0.0f);
    EXPECT_EQ(PlayerPrefsDateTime::Create("WeeklyEventStartTime", fallback)->Value(), fallback);
    EXPECT_EQ(PlayerPrefsInteger::Create("TotalPlayCount", 0)->Value(), 0);

    // Six lines for six broken typed keys, "FirstRun" among them. "GDPRAgreed" adds none because
    // it holds a plain "1" and is not read as a typed value here.
    EXPECT_EQ(ErrorCount(), 6u);
    for (const char* key : {"FirstRun", "Level", "Coin", "Exp", "WeeklyEventStartTime", "TotalPlayCount"}) {
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, std::string("\"") + key + "\"")) << key;
    }
    // Each broken text is replaced by the default's canonical text.
    EXPECT_EQ(OnDisk("Level"), "1");
    // The float default 0.0f has the canonical text "0", without a decimal point.
    EXPECT_EQ(OnDisk("Exp"), "0");
    EXPECT_EQ(OnDisk("WeeklyEventStartTime"), std::to_string(fallback.ToBinary()));
}

// The whole saved profile at once: every number and date key the game keeps,
// each holding text that does not parse. Each starts at its default with one
// error line naming it, and nothing else in the store is lost.
TEST_F(PlayerPrefsTest, WholeProfileOfGarbageStartsFromDefaults) {
    // Selects which typed class reads the key in the loop further down, as each class has its own
    // parser and its own text form.
    enum class Kind { Integer, Long, Float, Date };
    struct Key {
        const char* name;
        Kind kind;
    };
    const Key keys[] = {
        {"BGMSoundOn", Kind::Integer},
        {"EffectSoundOn", Kind::Integer},
        {"TotalPlayTime", Kind::Integer},
        {"WatchAdCount", Kind::Integer},
        {"TotalPlayCount", Kind::Long},
        {"Youtube", Kind::Integer},
        {"AD_Remove", Kind::Integer},
        {"AdjustExp", Kind::Integer},
        {"OpenSummerEventNotice_2021", Kind::Integer},
        {"RewardIllustrator1", Kind::Integer},
        {"FirstEnterBarber", Kind::Integer},
        {"FirstClickHairShop", Kind::Integer},
        {"FristZoomIn", Kind::Integer},
        {"FirstTouchNPC", Kind::Integer},
        {"SpeedMode", Kind::Integer},
        {"Level", Kind::Integer},
        {"Exp", Kind::Float},
        {"CharacterID", Kind::Integer},
        {"InteriorProudctID", Kind::Integer},
        {"MyTopScore", Kind::Long},
        {"MyTotalScore", Kind::Long},
        {"MyTotalCoin", Kind::Long},
        {"MyTotalDia", Kind::Long},
        {"TotalDecoCount", Kind::Long},
        {"SuccessDecoCount", Kind::Long},
        {"FailDecoCount", Kind::Long},
        {"DecoWhitedayEvent", Kind::Long},
        {"CollectWhiteDayEvent_Candy", Kind::Long},
        {"CollectWhiteDayEvent_CandyBag", Kind::Long},
        {"EquipBoneID", Kind::Integer},
        {"VehicleID", Kind::Integer},
        {"DailyHiddenCoinCount", Kind::Long},
        {"LastPackageID", Kind::Integer},
        {"ActivatePackage", Kind::Integer},
        {"TicketCount_Summer_2021", Kind::Integer},
        {"Coin", Kind::Long},
        {"ScoreMultiplier", Kind::Long},
        {"Key", Kind::Long},
        {"Ride", Kind::Long},
        {"MegaHeadStart", Kind::Long},
        {"Obtain2XStart", Kind::Long},
        {"RideTimeBooster", Kind::Long},
        {"RideCooltimeReducer", Kind::Long},
        {"UpgradeBooster", Kind::Long},
        {"UpgradeShoes", Kind::Long},
        {"UpgradeVacuumCleaner", Kind::Long},
        {"UpgradeObtain2X", Kind::Long},
        {"Coin2XObtain", Kind::Long},
        {"CurrentDailyMissionExpireDateTime", Kind::Date},
        {"DailyMissionDayCount", Kind::Integer},
        {"CurrentDailyMissionSuccess", Kind::Integer},
        {"DailyMissionID", Kind::Integer},
        {"ObtainLetterCount", Kind::Integer},
        {"WeeklyEventStartTime", Kind::Date},
        {"WeeklyEventCurrentWeekNumber", Kind::Integer},
        {"WeeklyEventObtainItemCount", Kind::Integer},
        {"WeeklyEventRaiseCount", Kind::Integer},
        {"USED_COUPON_001", Kind::Integer},
        {"USED_COUPON_002", Kind::Integer},
    };
    // "FirstRun" is kept out of the table because CheckFirst reads it with a default of its own,
    // not with the 7 that the loop passes to whole-number keys.
    Store().SetString("FirstRun", "#!");
    for (const Key& key : keys) Store().SetString(key.name, "#!");
    // A readable text under a key that is not in the table. It would vanish if the broken
    // "FirstRun" led to a wipe, so its survival is checked at the end.
    Store().SetString("SelectLanguage", "German");
    Store().Save();
    Restart();

    Prefs().CheckFirst();
    EXPECT_EQ(Prefs().FirstRun()->Value(), 1);
    const engine::DateTime fallback(2000, 1, 1);
    // The defaults 7 and 0.5 are not zero on purpose: a parser that answered zero for bad text
    // would pass unnoticed if the default were zero too.
    for (const Key& key : keys) {
        switch (key.kind) {
            case Kind::Integer: EXPECT_EQ(PlayerPrefsInteger::Create(key.name, 7)->Value(), 7) << key.name; break;
            case Kind::Long: EXPECT_EQ(PlayerPrefsLong::Create(key.name, 7)->Value(), 7) << key.name; break;
            case Kind::Float: EXPECT_EQ(PlayerPrefsFloat::Create(key.name, 0.5f)->Value(), 0.5f) << key.name; break;
            case Kind::Date:
                EXPECT_EQ(PlayerPrefsDateTime::Create(key.name, fallback)->Value(), fallback) << key.name;
                break;
        }
        // The key is searched together with its quotes, so that the line for "AdjustExp" cannot
        // stand in for a missing line about "Exp".
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, std::string("\"") + key.name + "\"")) << key.name;
    }
    EXPECT_EQ(ErrorCount(), std::size(keys) + 1);  // and one for "FirstRun"
    EXPECT_EQ(OnDisk("SelectLanguage"), "German");
    EXPECT_EQ(OnDisk("Coin"), "7");
}

TEST_F(PlayerPrefsTest, CloudLoadTakesInitialValuesFromTheCloudDictionaryOnly) {
    // One below the largest int64. A double cannot hold this number exactly, so a conversion
    // through floating point on the way from the cloud would change it and fail the test.
    const int64_t big = std::numeric_limits<int64_t>::max() - 1;
    const engine::DateTime when(2023, 12, 24, 18, 30, 0, engine::DateTimeKind::Utc);
    Store().SetString("Level", "5");
    // The flag has to be set before the values are created, because Create decides then where the
    // first value comes from. The store's "5" for "Level" is ignored even though the cloud
    // dictionary has no such key, and the default 1 is used.
    Shared().isCloudLoad = true;
    Shared().SetLocalData("Coin", big);
    Shared().SetLocalData("Exp", 2.5);              // a double, as the cloud reader gives
    Shared().SetLocalData("Key", int32_t{12});      // an Int32 for a long key
    Shared().SetLocalData("CharacterID", "three");  // text for an integer key
    Shared().SetLocalData("UserID", int32_t{77});   // a number for a text key
    Shared().SetLocalData("LastPackageTime", when.ToSortableString());

    EXPECT_EQ(PlayerPrefsInteger::Create("Level", 1)->Value(), 1);  // the store is not consulted
    EXPECT_EQ(PlayerPrefsLong::Create("Coin", 0)->Value(), big);
    EXPECT_EQ(PlayerPrefsFloat::Create("Exp", 0.0f)->Value(), 2.5f);
    EXPECT_EQ(PlayerPrefsLong::Create("Key", 0)->Value(), 12);
    EXPECT_EQ(PlayerPrefsInteger::Create("CharacterID", 1)->Value(), 1);
    EXPECT_EQ(PlayerPrefsString::Create("UserID", "")->Value(), "77");
    // Only the ticks are compared: the default is made without naming a kind, while the saved date
    // is UTC.
    EXPECT_EQ(PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->Value().Ticks(),
              when.Ticks());

    // Numbers of another width, a double for the float and a number for a text key are converted
    // without complaint. The single error comes from "three", which is no integer; "CharacterID"
    // then starts at 1, and that default is written to disk.
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"CharacterID\""));
    EXPECT_EQ(OnDisk("Coin"), std::to_string(big));
    EXPECT_EQ(OnDisk("CharacterID"), "1");
    EXPECT_EQ(Shared().GetLocalDataKey("Coin")->AsInt64(), big);
}

TEST_F(PlayerPrefsTest, StoredDateIsMirroredButNotRewritten) {
    const engine::DateTime when(2024, 1, 2, 3, 4, 5, engine::DateTimeKind::Utc);
    PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->SetValue(when);
    Restart();
    // The cloud copy starts empty in the new world, so whatever is found in it further down was
    // put there by Create.
    EXPECT_EQ(Shared().GetLocalDataKey("LastPackageTime"), nullptr);
    // Leaves the store with nothing unsaved. Otherwise the Dirty() check after Create could be
    // reporting an older change and not a rewrite of the date.
    Store().Save();

    auto date = PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1));
    // Neither the value nor the store is marked as changed, yet the mirror gets the date. A later
    // cloud save thus includes a date that was merely read in this session.
    EXPECT_FALSE(date->IsDirty());
    EXPECT_FALSE(Store().Dirty());
    ASSERT_NE(Shared().GetLocalDataKey("LastPackageTime"), nullptr);
    EXPECT_EQ(Shared().GetLocalDataKey("LastPackageTime")->AsDate(), when);

    // A date made from its default is written and mirrored at once.
    auto fresh = PlayerPrefsDateTime::Create("WeeklyEventStartTime", when);
    EXPECT_EQ(OnDisk("WeeklyEventStartTime"), std::to_string(when.ToBinary()));
    EXPECT_EQ(Shared().GetLocalDataKey("WeeklyEventStartTime")->AsDate(), when);
}

TEST_F(PlayerPrefsTest, LocalDateReadsBackAsTheSameInstant) {
    auto clock = std::make_shared<engine::FakeClock>(engine::DateTime(2024, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    engine::SetClock(clock);
    const engine::DateTime local = engine::Clock::Now();
    PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->SetValue(local);
    Restart();
    // The same clock is put back after the restart so that the local date is read with the time
    // zone it was written with.
    engine::SetClock(clock);
    auto read = PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->Value();
    EXPECT_EQ(read.Kind(), engine::DateTimeKind::Local);
    // Local dates are compared through universal time, so the check is about the instant and not
    // only the digits of the wall clock.
    EXPECT_EQ(read.ToUniversalTime(), local.ToUniversalTime());
}

TEST_F(PlayerPrefsTest, FloatsRoundTripExactly) {
    // Includes fractions that binary cannot hold exactly, 2 to the power 24, the largest finite
    // float and the smallest normal one. The comparison uses ==, under which -0.0f and 0.0f are
    // equal.
    const float values[] = {0.1f, 1.0f / 3.0f, -1e-7f, 16777216.0f, 3.4028235e38f, 1.17549435e-38f, -0.0f};
    for (float v : values) {
        auto f = PlayerPrefsFloat::Create("Exp", 0.0f);
        f->SetValue(v);
        // The second object is created with default 9, which is none of the tested values, so a
        // text that failed to parse could not pass as a successful read.
        EXPECT_EQ(PlayerPrefsFloat::Create("Exp", 9.0f)->Value(), v) << OnDisk("Exp");
    }
}

// A process locale with a decimal comma must not change what is written.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: a stream using this locale would print 1234567 as 1.234.567 and
    // 1234.5 as 1.234,5. Either text in the file would break the checks below.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(PlayerPrefsTest, TextsDoNotDependOnTheProcessLocale) {
    // The locale object takes over the facet made with new and deletes it when the last locale
    // using it is gone, so it must not be deleted here.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const engine::DateTime when(2024, 3, 5, 4, 0, 0, engine::DateTimeKind::Utc);
    PlayerPrefsFloat::Create("Exp", 0.0f)->SetValue(1234.5f);
    PlayerPrefsLong::Create("Coin", 0)->SetValue(1234567);
    PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->SetValue(when);
    EXPECT_EQ(OnDisk("Exp"), "1234.5");
    EXPECT_EQ(OnDisk("Coin"), "1234567");
    Restart();
    EXPECT_EQ(PlayerPrefsFloat::Create("Exp", 0.0f)->Value(), 1234.5f);
    EXPECT_EQ(PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(2000, 1, 1))->Value(), when);
    // The global locale belongs to the whole test process and must be put back for the tests that
    // follow. The checks above are EXPECT and not ASSERT, since a fatal one would leave the test
    // before this line.
    std::locale::global(saved);
}

// Cloud dates may also arrive as a month name with day and year or as month/day/year with a time.
// The defaults lie in 1999, so a text that failed to parse could not give the expected year.
TEST_F(PlayerPrefsTest, CloudDateGivenAsGeneralTextIsRead) {
    Shared().isCloudLoad = true;
    Shared().SetLocalData("LastAdRewardCoinTime", "Jan 1, 2000");
    Shared().SetLocalData("LastPackageTime", "03/05/2024 04:00:00");
    EXPECT_EQ(PlayerPrefsDateTime::Create("LastAdRewardCoinTime", engine::DateTime(1999, 1, 1))->Value(),
              engine::DateTime(2000, 1, 1));
    EXPECT_EQ(PlayerPrefsDateTime::Create("LastPackageTime", engine::DateTime(1999, 1, 1))->Value(),
              engine::DateTime(2024, 3, 5, 4, 0, 0));
    EXPECT_EQ(ErrorCount(), 0u);
}

// Nine hours ahead of UTC: a date read as universal instead of local is off
// by nine hours.
std::shared_ptr<engine::FakeClock> NineHoursAhead() {
    // The clock stands at 21:00 UTC on 2 June, which is 06:00 on 3 June in the local zone, so even
    // the calendar day differs between the two readings.
    return std::make_shared<engine::FakeClock>(engine::DateTime(2024, 6, 2, 21, 0, 0, engine::DateTimeKind::Utc),
                                               std::make_shared<engine::FixedTimeZone>(engine::TimeSpan::FromHours(9)));
}

// The cloud value gives the instant and the default gives the kind. With the nine-hour zone, 04:00
// local on 3 June is 19:00 UTC on 2 June: a local default must yield the first form and a UTC
// default the second, whichever form the cloud held. Text without a zone counts as local time.
TEST_F(PlayerPrefsTest, CloudDateKeepsItsInstantAndTakesTheKindOfItsValue) {
    engine::SetClock(NineHoursAhead());
    const engine::DateTime local(2024, 6, 3, 4, 0, 0, engine::DateTimeKind::Local);
    const engine::DateTime utc = local.ToUniversalTime();
    const engine::DateTime someLocal(2000, 1, 1, 0, 0, 0, engine::DateTimeKind::Local);
    const engine::DateTime someUtc(2000, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc);
    struct Case {
        const char* name;
        engine::DateTime fallback;  // gives the value its kind
        engine::Variant cloud;
        engine::DateTime expected;
    };
    const Case cases[] = {
        // What a cloud save of a local date gives back.
        {"LocalFromUniversalText", someLocal, engine::Variant(local.ToSortableString()), local},
        {"UniversalFromUniversalText", someUtc, engine::Variant(utc.ToSortableString()), utc},
        {"LocalFromLocalDate", someLocal, engine::Variant(local), local},
        {"UniversalFromLocalDate", someUtc, engine::Variant(local), utc},
        {"LocalFromTextWithoutZone", someLocal, engine::Variant("2024-06-03T04:00:00"), local},
    };
    Shared().isCloudLoad = true;
    for (const Case& c : cases) {
        // The cloud entry is set anew before each Create, because Create puts its own value into
        // the same dictionary and the next case must not read that one.
        Shared().SetLocalData("LastPackageTime", c.cloud);
        const engine::DateTime got = PlayerPrefsDateTime::Create("LastPackageTime", c.fallback)->Value();
        EXPECT_EQ(got.Ticks(), c.expected.Ticks()) << c.name;
        EXPECT_EQ(got.Kind(), c.expected.Kind()) << c.name;
        // The text on disk is the converted date, not the cloud's form, so the next start from the
        // store sees the same ticks and kind.
        EXPECT_EQ(OnDisk("LastPackageTime"), std::to_string(c.expected.ToBinary())) << c.name;
    }
    EXPECT_EQ(ErrorCount(), 0u);
}

// Values that are already alive must follow a cloud load without being created again. Each one is
// moved away from its default first, so that keeping the old value, taking the loaded one and
// returning to the default can be told apart.
TEST_F(PlayerPrefsTest, ApplyingCloudDataSetsEveryLiveValueAndWritesIt) {
    engine::SetClock(NineHoursAhead());
    const engine::DateTime before(2024, 5, 27, 4, 0, 0, engine::DateTimeKind::Local);
    const engine::DateTime loadedStart(2024, 6, 3, 4, 0, 0, engine::DateTimeKind::Local);
    const int64_t big = std::numeric_limits<int64_t>::max() - 1;
    auto level = PlayerPrefsInteger::Create("Level", 1);
    level->SetValue(4);
    // A second live object for "Level", as remains when an owner is dropped but its value stays
    // registered. Both must receive the 7, or the older one could later write its stale number
    // over it.
    auto droppedOwnersLevel = PlayerPrefsInteger::Create("Level", 1);
    auto coin = PlayerPrefsLong::Create("Coin", 0);
    coin->SetValue(10);
    auto exp = PlayerPrefsFloat::Create("Exp", 0.0f);
    exp->SetValue(1.5f);
    auto user = PlayerPrefsString::Create("UserID", "");
    user->SetValue("before");
    auto start = PlayerPrefsDateTime::Create("WeeklyEventStartTime", before);
    auto character = PlayerPrefsInteger::Create("CharacterID", 2);
    character->SetValue(5);
    auto key = PlayerPrefsLong::Create("Key", 3);
    key->SetValue(9);

    // As the cloud reader gives it: numbers, texts, dates as universal text.
    engine::VariantDictionary loaded;
    loaded.Set("Level", int32_t{7});
    loaded.Set("Coin", big);
    loaded.Set("Exp", 2.5);
    loaded.Set("UserID", "after");
    loaded.Set("WeeklyEventStartTime", loadedStart.ToSortableString());
    // A text that is no number, under a long key. It must neither stay in the cloud copy nor leave
    // the old 9 in place: the value returns to its default 3.
    loaded.Set("Key", "junk");
    loaded.Set("OnlyInTheCloud", "kept");
    Prefs().ApplyCloudData(loaded);

    EXPECT_EQ(level->Value(), 7);
    EXPECT_EQ(droppedOwnersLevel->Value(), 7);
    EXPECT_EQ(coin->Value(), big);
    EXPECT_EQ(exp->Value(), 2.5f);
    EXPECT_EQ(user->Value(), "after");
    EXPECT_EQ(start->Value().Ticks(), loadedStart.Ticks());
    EXPECT_EQ(start->Value().Kind(), engine::DateTimeKind::Local);
    EXPECT_EQ(character->Value(), 2);  // not in the load: its default
    EXPECT_EQ(key->Value(), 3);        // does not convert: its default
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"Key\""));

    struct Written {
        const char* key;
        std::string text;
    };
    const Written written[] = {
        {"Level", "7"},
        {"Coin", std::to_string(big)},
        {"Exp", "2.5"},
        {"UserID", "after"},
        {"CharacterID", "2"},
        {"Key", "3"},
        {"WeeklyEventStartTime", std::to_string(loadedStart.ToBinary())},
    };
    for (const Written& w : written) EXPECT_EQ(OnDisk(w.key), w.text) << w.key;
    // The defaults are put into the cloud copy too, in place of the missing "CharacterID" and the
    // unusable "Key", so the copy agrees with the live values. A loaded entry without a typed
    // value, such as "OnlyInTheCloud", stays as it came.
    EXPECT_EQ(Shared().GetLocalDataKey("CharacterID")->AsInt32(), 2);
    EXPECT_EQ(Shared().GetLocalDataKey("Key")->AsInt64(), 3);
    EXPECT_EQ(Shared().GetLocalDataKey("OnlyInTheCloud")->AsText(), "kept");
}

// Applying cloud data changes the live value at once but respects the gate: memory says 7 while
// the disk still says "4". Opening the gate with a flush brings them together.
TEST_F(PlayerPrefsTest, CloudDataAppliedBehindTheClosedGateIsWrittenByTheNextFlush) {
    auto level = PlayerPrefsInteger::Create("Level", 1);
    level->SetValue(4);
    Prefs().Inhibit_UpdatePlayerPrefs();
    engine::VariantDictionary loaded;
    loaded.Set("Level", int32_t{7});
    Prefs().ApplyCloudData(loaded);
    EXPECT_EQ(level->Value(), 7);
    EXPECT_EQ(OnDisk("Level"), "4");
    Prefs().Allow_UpdatePlayerPrefs(true);
    EXPECT_EQ(OnDisk("Level"), "7");
}

// The loaded dictionary says 0 for "FirstRun", but ApplyCloudData leaves 1 on disk. If the 0 were
// written, the next CheckFirst would take the start for a first launch and wipe the "Level" 3 that
// was just loaded.
TEST_F(PlayerPrefsTest, CloudDataCarryingFirstRunZeroDoesNotLetTheNextStartWipeTheStore) {
    Prefs().CheckFirst();  // a first launch: the store holds "FirstRun" 1
    auto level = PlayerPrefsInteger::Create("Level", 1);
    engine::VariantDictionary loaded;
    loaded.Set("FirstRun", int32_t{0});
    loaded.Set("Level", int32_t{3});
    Prefs().ApplyCloudData(loaded);
    EXPECT_EQ(OnDisk("FirstRun"), "1");

    // Killed before the restart: the next start keeps what was loaded.
    Restart();
    Prefs().CheckFirst();
    EXPECT_FALSE(game::GameDataLoaderFlags::Current().is_launched_first_time_);
    EXPECT_EQ(PlayerPrefsInteger::Create("Level", 1)->Value(), 3);
}

TEST_F(PlayerPrefsTest, TextTheStoreRefusesReachesNeitherTheStoreNorTheCloudCopy) {
    // The byte C3 opens a two-byte UTF-8 character whose second byte is absent here.
    const std::string cut = "caf\xc3";  // ends inside a character: not UTF-8
    struct Case {
        const char* name;
        const char* key;
        bool setLater;  // made with good text, then set to the cut one
        bool gateClosed;
    };
    const Case cases[] = {
        {"SetWithTheGateOpen", "UserID", true, false},
        {"SetBehindTheGate", "NickName", true, true},
        {"MadeWithIt", "Profile", false, false},
    };
    for (const Case& c : cases) {
        auto text = PlayerPrefsString::Create(c.key, c.setLater ? "good" : cut);
        if (c.setLater) {
            if (c.gateClosed) Prefs().Inhibit_UpdatePlayerPrefs();
            text->SetValue(cut);
            // Flushes the held-back text and also reopens the gate, which would otherwise stay
            // closed for the next case.
            Prefs().Allow_UpdatePlayerPrefs(true);
        }
        // A refused change leaves the earlier "good" in place, while a key that had only the
        // refused text does not appear at all.
        const std::string expected = c.setLater ? "good" : "<absent>";
        const engine::Variant* mirrored = Shared().GetLocalDataKey(c.key);
        EXPECT_EQ(OnDisk(c.key), expected) << c.name;
        EXPECT_EQ(mirrored ? mirrored->AsText().value_or("<not text>") : "<absent>", expected) << c.name;
        // The refused text is not left pending, so the value does not stay marked as changed after
        // the attempt.
        EXPECT_FALSE(text->IsDirty()) << c.name;
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, std::string("\"") + c.key + "\" is not saved")) << c.name;
    }
}

// Later here means created later, not set later. The first object is set to 3 after the second was
// set to 2, yet the flush ends with 2 in both the store and the cloud copy, because the object
// registered last has the last word.
TEST_F(PlayerPrefsTest, LaterValueOfTheSameKeyWinsTheFlush) {
    Prefs().Inhibit_UpdatePlayerPrefs();
    auto first = PlayerPrefsInteger::Create("Level", 1);
    auto second = PlayerPrefsInteger::Create("Level", 1);
    second->SetValue(2);
    first->SetValue(3);
    Prefs().SaveAllForce();
    EXPECT_EQ(OnDisk("Level"), "2");
    EXPECT_EQ(Shared().GetLocalDataKey("Level")->AsInt32(), 2);
}

TEST_F(PlayerPrefsTest, FirstLaunchWipesTheStoreAndSetsFirstRunEverywhere) {
    Store().SetInt("GDPRAgreed", 1);
    Store().SetString("SelectLanguage", "Korean");
    // The live object keeps its 40 through the wipe, but the key leaves the disk and comes back
    // only with the next change, to 41.
    auto early = PlayerPrefsLong::Create("Coin", 40);  // made before the check, clean afterwards
    Store().Save();

    Prefs().CheckFirst();
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "First Run!!!"));
    EXPECT_TRUE(game::GameDataLoaderFlags::Current().is_launched_first_time_);
    EXPECT_EQ(OnDisk("GDPRAgreed"), "<absent>");
    EXPECT_EQ(OnDisk("SelectLanguage"), "<absent>");
    EXPECT_EQ(OnDisk("Coin"), "<absent>");
    EXPECT_EQ(early->Value(), 40);
    // Store, typed value and cloud copy agree, so a cloud snapshot taken now
    // cannot make a later start wipe the store again.
    EXPECT_EQ(OnDisk("FirstRun"), "1");
    EXPECT_EQ(Prefs().FirstRun()->Value(), 1);
    EXPECT_EQ(Shared().GetLocalDataKey("FirstRun")->AsInt32(), 1);

    early->SetValue(41);
    EXPECT_EQ(OnDisk("Coin"), "41");

    Restart();
    Store().SetInt("GDPRAgreed", 1);
    Prefs().CheckFirst();
    EXPECT_FALSE(game::GameDataLoaderFlags::Current().is_launched_first_time_);
    // Restart() begins with an empty log, so the line from the first launch above cannot be found
    // here.
    EXPECT_FALSE(LogContains("First Run!!!"));
    EXPECT_EQ(PlayerPrefsLong::Create("Coin", 0)->Value(), 41);
}

TEST_F(PlayerPrefsTest, CloudSnapshotFromAFirstLaunchDoesNotWipeTheStore) {
    Prefs().CheckFirst();
    // A copy and not a reference, since the dictionary belongs to the SharedData object that
    // Restart() destroys.
    engine::VariantDictionary snapshot = Shared().localDatas();
    Store().SetInt("GDPRAgreed", 1);
    Store().SetString("InApp_Purchase_State", "3;1");
    Store().SetInt("LoginType", 0);
    Store().SetString("SelectLanguage", "English");
    Store().Save();

    Restart();
    // The snapshot and the cloud flag must be in place before CheckFirst, which then takes
    // "FirstRun" from the cloud copy. It holds 1 there, so the direct keys survive.
    Shared().SetLocalDatas(snapshot);
    Shared().isCloudLoad = true;
    Prefs().CheckFirst();
    EXPECT_FALSE(LogContains("First Run!!!"));
    for (const char* key : {"GDPRAgreed", "InApp_Purchase_State", "LoginType", "SelectLanguage"}) {
        EXPECT_NE(OnDisk(key), "<absent>") << key;
    }
}

TEST_F(PlayerPrefsTest, RegistryKeepsValuesOfDroppedOwnersAlive) {
    struct Owner : engine::LazySingleton<Owner> {
        std::shared_ptr<PlayerPrefsLong> coin = PlayerPrefsLong::Create("Coin", 0);
    };
    // The count is taken as a starting point, not assumed to be zero, as other values may already
    // be registered.
    const size_t before = Prefs().RegisteredCount();
    for (int restart = 1; restart <= 2; ++restart) {
        Prefs().Inhibit_UpdatePlayerPrefs();
        Owner::Instance().coin->SetValue(restart);
        Owner::Drop();  // the soft restart drops owners; their values stay registered
        // Each round creates a new owner with a new value, so the count grows by one per round. In
        // the second round two values exist for "Coin": the old one holding 1 and the new one
        // holding 2, and the flush must leave "2" on disk.
        EXPECT_EQ(Prefs().RegisteredCount(), before + restart);
        Prefs().Allow_UpdatePlayerPrefs(true);
        EXPECT_EQ(OnDisk("Coin"), std::to_string(restart));
    }
}

// Direct setters write to the store even though the gate is closed, and the cloud copy stays
// empty. GetBool treats the stored 2 as true, and a text that is no number makes GetFloat return
// the default passed by the caller, with an error line.
TEST_F(PlayerPrefsTest, DirectAccessBypassesGateAndMirror) {
    Prefs().Inhibit_UpdatePlayerPrefs();
    Prefs().SetString("SelectLanguage", "Korean");
    Prefs().SetInt("Review_Open", 2);
    Prefs().SetFloat("Volume", 0.7f);
    EXPECT_TRUE(Prefs().HasKey("SelectLanguage"));
    EXPECT_EQ(Prefs().GetString("SelectLanguage"), "Korean");
    EXPECT_EQ(Prefs().GetInt("Review_Open"), 2);
    EXPECT_TRUE(Prefs().GetBool("Review_Open"));
    EXPECT_EQ(Prefs().GetFloat("Volume"), 0.7f);
    EXPECT_EQ(Shared().localDatas().Size(), 0u);
    Prefs().SetString("Volume", "loud");
    EXPECT_EQ(Prefs().GetFloat("Volume", 1.0f), 1.0f);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"Volume\""));
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// Built on the plain world fixture and not on PrefsTest, whose Boot() would create the SharedData
// object that must be absent here.
class PlayerPrefsWithoutSharedDataTest : public testing_support::WorldTest {};

// A value made before the kept object exists is still read and saved; only
// its cloud mirror is missing, and that is said once per write.
TEST_F(PlayerPrefsWithoutSharedDataTest, ValueIsSavedAndTheMissingMirrorLogged) {
    testing_support::TempDir dir("game-core");
    // The store has to be opened by hand because no Boot() does it, and it must happen before the
    // first Create, which reads from it.
    ASSERT_TRUE(engine::PreferenceStore::Current().Open(dir.Path() / "prefs.json"));
    auto level = PlayerPrefsInteger::Create("Level", 1);
    level->SetValue(4);
    EXPECT_EQ(level->Value(), 4);
    EXPECT_EQ(engine::PreferenceStore::Current().GetString("Level", ""), "4");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "\"Level\" is not mirrored"));
}

}  // namespace
}  // namespace game_test
