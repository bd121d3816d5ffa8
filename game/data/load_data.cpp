/*
 * Loads the game's tables one at a time in the order of kList, gives each to its loader, then has
 * them checked and reports back. StartLoadData starts the LoadGameData routine, which builds the
 * loader list and, for each entry, reads the resource text or awaits a spreadsheet download that
 * can fall back to it. Parsed tables gather in m_tables under their resource path until Finish
 * passes them to the validation. Finish then invokes the completion callback, or quits the game
 * when the runner tuning cannot be used.
 */
#include "game/data/load_data.hpp"

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/resource/resource_path.hpp"
#include "engine/resource/resources.hpp"
#include "game/data/boss_data_manager.hpp"
#include "game/data/character_data_manager.hpp"
#include "game/data/character_name_manager.hpp"
#include "game/data/costume_data_manager.hpp"
#include "game/data/costume_name_manager.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/data/customer_data_manager.hpp"
#include "game/data/data_validation.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/instant_item_duration_data_manager.hpp"
#include "game/data/interior_data_manager.hpp"
#include "game/data/interior_name_manager.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/data/item_string_loader.hpp"
#include "game/data/jux_in_game_config.hpp"
#include "game/data/level_data_manager.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/my_info_data_manager.hpp"
#include "game/data/pattern_item_data_manager.hpp"
#include "game/data/placeholder_table_loader.hpp"
#include "game/data/platform_data_loader.hpp"
#include "game/data/product_data_manager.hpp"
#include "game/data/score_bonus_data_manager.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/data/vehicle_data_manager.hpp"

namespace game {

namespace {

using DataType = LoadData::DataType;

using MakeLoader = std::shared_ptr<data::DataLoader> (*)();

std::shared_ptr<data::DataLoader> MakeEtcConfigLoader() { return std::make_shared<EtcConfigDataLoader>(); }
// The list holds plain function pointers without arguments, so the table id and text category this
// loader needs are bound here.
std::shared_ptr<data::DataLoader> MakeUITextLoader() {
    return std::make_shared<DisplayStringDataLoader>(StringDataGID::UI, DISPLAYSTRING_CATEGORY_TYPE::UI);
}

// One table of the load order. The type and gid together identify it; the loader name is also what
// PlaceholderTables is asked for when make is null.
struct ListEntry {
    DataType type;
    int32_t gid;
    const char* loader;
    const char* logLine;        // what the stand-in logs before the text, like the manager it stands for
    MakeLoader make = nullptr;  // none yet: a stand-in keeps the text
};

// These three casts bring the ids of separate enums to the one integer type of the list; the
// entry's DataType tells which enum a number came from.
constexpr int32_t G(DataGID::GameDataGID id) { return static_cast<int32_t>(id); }
constexpr int32_t S(DataGID::StringDataGID id) { return static_cast<int32_t>(id); }
constexpr int32_t I(DataGID::InGameDataGID id) { return static_cast<int32_t>(id); }

using GG = DataGID::GameDataGID;
using SG = DataGID::StringDataGID;
using IG = DataGID::InGameDataGID;

// The load order. Later entries rely on earlier ones: item names after
// items, achievement texts after achievement rows, product names after
// products.
const std::array<ListEntry, LoadData::DATA_LOADER_COUNT> kList = {{
    {DataType::GAME, G(GG::Boss), "BossDataManager", "", &MakeBossDataLoader},
    {DataType::GAME, G(GG::LEVEL), "LevelDataManager", "", &MakeLevelDataLoader},
    {DataType::GAME, G(GG::Thema), "ThemaDataManager", "", &MakeThemaDataLoader},
    {DataType::GAME, G(GG::ETC_CONFIG), "EtcConfigDataLoader", "", &MakeEtcConfigLoader},
    {DataType::GAME, G(GG::CHARACTER), "CharacterDataManager", "", &MakeCharacterDataLoader},
    {DataType::GAME, G(GG::ITEM), "ItemDataManager", "", &MakeItemDataLoader},
    {DataType::GAME, G(GG::COSTUME), "CostumeDataManager", "", &MakeCostumeDataLoader},
    {DataType::GAME, G(GG::MATERIAL), "MaterialDataManager", "", &MakeMaterialDataLoader},
    {DataType::GAME, G(GG::INTERIOR), "InteriorDataManager", "", &MakeInteriorDataLoader},
    {DataType::GAME, G(GG::CUSTOMERS), "CustomerDataManager", "", &MakeCustomerDataManagerLoader},
    {DataType::GAME, G(GG::ACHIEVEMENT), "AchievementDataLoader", ""},
    {DataType::GAME, G(GG::PRODUCT), "ProductDataManager", "Product Data Loaded : ", &MakeProductDataLoader},
    {DataType::GAME, G(GG::INSTANT_ITEM_DURATION), "InstantItemDurationDataManager", "",
     &MakeInstantItemDurationDataLoader},
    {DataType::GAME, G(GG::EVENT), "EventDataManager", "Event Data Loaded : "},
    {DataType::GAME, G(GG::Roulette), "RouletteDataManager", "Roulette Data Loaded : "},
    {DataType::GAME, G(GG::ScoreBonus), "ScoreBonusDataManager", "", &MakeScoreBonusDataLoader},
    {DataType::STRING, S(SG::CHARACTER_NAME), "CharacterNameManager", "", &MakeCharacterNameLoader},
    {DataType::STRING, S(SG::COSTUME_NAME), "CostumeNameManager", "", &MakeCostumeNameLoader},
    {DataType::STRING, S(SG::INTERIOR_NAME), "InteriorNameManager", "", &MakeInteriorNameLoader},
    {DataType::STRING, S(SG::MYINFO_DATA), "MyInfoDataManager", "", &MakeMyInfoDataLoader},
    {DataType::STRING, S(SG::UI), "DisplayStringDataLoader", "", &MakeUITextLoader},
    {DataType::STRING, S(SG::MISSION), "MissionStringLoader", ""},
    {DataType::STRING, S(SG::ACHIEVEMENT), "AchievementStringLoader", ""},
    {DataType::STRING, S(SG::PRODUCT), "ProductDataStringLoader", "", &MakeProductDataStringLoader},
    {DataType::STRING, S(SG::ITEM), "ItemStringLoader", "", &MakeItemStringLoader},
    {DataType::STRING, S(SG::COUNTRY), "CountryDataLoader", "", &MakeCountryDataLoader},
    {DataType::STRING, S(SG::VEHICLE_NAME), "VehicleDataStringLoader", "", &MakeVehicleDataStringLoader},
    {DataType::INGAME, I(IG::PLATFORM_DATA), "PlatformDataLoader", "", &MakePlatformDataLoader},
    {DataType::INGAME, I(IG::PATTERNITEM_DATA), "PatternItemDataManager", "", &MakePatternItemDataLoader},
    {DataType::INGAME, I(IG::CONFING), "JuxInGameConfig", "", &MakeJuxInGameConfigLoader},
}};

// The key is put into the address without escaping, so only letters, digits, '-' and '_' may pass.
// A key holding '/', '?' or a blank is refused, and so is an empty one.
bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// "https://" followed by a host name and an optional port, nothing more:
// the path and query are ours.
bool IsHttpsHost(std::string_view host) {
    constexpr std::string_view scheme = "https://";
    // The scheme alone, 8 characters, is too short; from here on indexing host by the scheme's
    // length stays in range.
    if (host.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = host[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    std::string_view rest = host.substr(scheme.size());
    size_t colon = rest.find(':');
    // Without a colon the position is npos and the name is the whole rest; "host:443" gives the
    // name "host" and the port "443".
    std::string_view name = rest.substr(0, colon);
    if (name.empty() || name.front() == '.' || name.front() == '-') return false;
    // A slash, question mark or '@' fails here, which keeps paths, queries and user names out of
    // the host setting.
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok) return false;
    }
    if (colon != std::string_view::npos) {
        std::string_view port = rest.substr(colon + 1);
        // Five digits are enough for the highest port, 65535. A colon with nothing after it is
        // refused, and a second colon fails the digit test below.
        if (port.empty() || port.size() > 5) return false;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
        }
    }
    return true;
}

}  // namespace

std::string_view LoadData::ResourcePathByType(DataType type) {
    switch (type) {
        case DataType::GAME: return DATA_DIR_GAME;
        case DataType::STRING: return DATA_DIR_STRING;
        case DataType::INGAME: return DATA_DIR_INGAME;
        default: return {};
    }
}

// The result is both the resource to read and the key of the table in m_tables, so the two load
// paths and Finish must all build it here.
std::string LoadData::ResourcePath(DataType type, int32_t gid) { return TablePath(ResourcePathByType(type), gid); }

std::string_view LoadData::GoogleDriveKey(DataType type) const {
    switch (type) {
        case DataType::GAME: return i_strKey_GameData;
        case DataType::STRING: return i_strKey_StringData;
        case DataType::INGAME: return i_strKey_InGameData;
        default: return {};
    }
}

// Builds the address from the host, the format text, the key of the table's group and the gid.
// None means that a setting was refused and logged, which LoadCSVFromGoogleDrive treats like a
// failed download.
std::optional<std::string> LoadData::GoogleDriveUrl(DataType type, int32_t gid) const {
    if (!IsHttpsHost(i_strGoogleDriveHost)) {
        engine::Log::Error("spreadsheet host \"" + engine::EscapeForLog(i_strGoogleDriveHost) +
                           "\" is not an https host name; the tables come from the resources");
        return std::nullopt;
    }
    std::string_view key = GoogleDriveKey(type);
    if (!IsPlainKey(key)) {
        engine::Log::Error("spreadsheet key \"" + engine::EscapeForLog(key) + "\" of " +
                           std::string(ResourcePathByType(type)) + " is not a plain document key");
        return std::nullopt;
    }
    std::string url = i_strGoogleDriveHost;
    std::string_view format = STRING_FORMAT_GOOGLEDRIVE_URL;
    for (size_t i = 0; i < format.size(); ++i) {
        // Near the end substr just returns a shorter piece, which cannot match. The step of 2 and
        // the loop's own step pass the three characters of the placeholder; inserted text is not
        // scanned again.
        if (format.substr(i, 3) == "{0}") {
            url.append(key);
            i += 2;
        } else if (format.substr(i, 3) == "{1}") {
            url.append(std::to_string(gid));
            i += 2;
        } else {
            url.push_back(format[i]);
        }
    }
    return url;
}

// Keeps at most one factory per table, the last one set. It takes effect when
// InitDataLoaderInfoList next runs, so a change made after that point waits for the next load.
// Setting an empty factory brings the built-in loader back.
void LoadData::SetLoaderFactory(DataType type, int32_t gid, LoaderFactory factory) {
    for (FactoryEntry& entry : m_aFactory) {
        if (entry.type == type && entry.gid == gid) {
            entry.factory = std::move(factory);
            return;
        }
    }
    m_aFactory.push_back({type, gid, std::move(factory)});
}

void LoadData::InitDataLoaderInfoList() {
    m_aDataLoader.clear();
    m_aDataLoader.reserve(kList.size());
    for (const ListEntry& entry : kList) {
        DataLoaderInfo info;
        info.m_eType = entry.type;
        info.m_nGID = entry.gid;
        for (const FactoryEntry& factory : m_aFactory) {
            // The factory is tested before the call because an empty one may be stored; one that
            // returns null leaves the choice to the steps below.
            if (factory.type == entry.type && factory.gid == entry.gid && factory.factory) {
                info.m_objLoader = factory.factory();
            }
        }
        if (!info.m_objLoader) {
            if (entry.make) {
                info.m_objLoader = entry.make();
            } else {
                info.m_objLoader = PlaceholderTables::Instance().Get(entry.loader, entry.logLine);
            }
        }
        m_aDataLoader.push_back(std::move(info));
    }
}

// Only logs the names of the game table ids; the loading itself begins with StartLoadData.
void LoadData::Start() {
    for (const auto& member : DataGID::GameDataMembers()) {
        engine::Log::Info("DataGID : " + std::string(member.first));
    }
}

void LoadData::StartLoadData(ON_FINISH_LOADDATA fnOnFinish) {
    // The callback of a refused call is dropped, not queued, so that caller gets no completion.
    if (IsLoading()) {
        engine::Log::Warning("table load asked again while one runs; the running load goes on");
        return;
    }
    m_fnOnFinishLoadData = std::move(fnOnFinish);
    // Forgetting the earlier verdict makes DownloadAllowed look at the downloader and host again
    // for this load.
    m_bDownloadChecked = false;
    m_bDownloadAllowed = false;
    // Finish judges by what is in this map, so a table left from an earlier load must not pass for
    // one of this load.
    m_tables.clear();
    // The start-up waits for the completion and nothing else moves it on: a
    // throw in the load quits rather than leaving the loading screen up.
    m_loadRoutine = engine::StartEssentialRoutine(*this, LoadGameData());
}

// Without a restart callback the load counts as the first of the process.
bool LoadData::IsRestart() const { return m_fnIsRestart && m_fnIsRestart(); }

engine::Routine LoadData::LoadGameData() {
    // Waiting a frame before the first table means Finish cannot run until StartLoadData has
    // stored the routine handle; otherwise a load with no other wait could complete inside that
    // call.
    co_await engine::NextFrame();
    InitDataLoaderInfoList();
    for (size_t index = 0; index < m_aDataLoader.size(); ++index) {
        // UI text is entry 20 of kList, after 16 game tables and 4 string tables. The constant is
        // a position, so inserting or removing an entry before the UI one must change it too. With
        // no callback set there is nothing to wait for.
        if (index == UI_TEXT_ENTRY_INDEX) {
            const std::function<bool()> languageReady = [this] { return !m_fnBeforeUIText || m_fnBeforeUIText(); };
            co_await engine::WaitUntil(languageReady);
        }
        // A copy, because the entry is still needed after the routine has been suspended.
        const DataLoaderInfo info = m_aDataLoader[index];
        std::shared_ptr<data::DataLoader> loader = info.m_objLoader;
        if (!loader) {
            engine::Log::Error("no loader for " + ResourcePath(info.m_eType, info.m_nGID) + "; the table stays empty");
            continue;
        }
        // The setting is tested first, so DownloadAllowed logs its errors only when downloads are
        // wanted.
        if (i_bLoadFromGoogleDrive && DownloadAllowed()) {
            engine::RoutineHandle download = engine::StartEssentialRoutine(*this, LoadCSVFromGoogleDrive(info));
            // Awaiting the download here keeps the tables strictly in list order, as later loaders
            // rely on earlier ones.
            co_await download;
        } else {
            LoadCSVFromLocal(
                info, [loader](const CsvTable& table) { loader->SetTable(table); }, [loader] { loader->DataClear(); });
        }
    }
    Finish();
}

// Decides once per load and remembers the answer, so a bad setting gives one error line and not
// one for each table.
bool LoadData::DownloadAllowed() {
    if (!m_bDownloadChecked) {
        m_bDownloadChecked = true;
        m_bDownloadAllowed = false;
        if (!m_downloader) {
            engine::Log::Error(
                "spreadsheet download is on but nothing can download; the tables come from the resources");
        } else if (!IsHttpsHost(i_strGoogleDriveHost)) {
            engine::Log::Error("spreadsheet host \"" + engine::EscapeForLog(i_strGoogleDriveHost) +
                               "\" is not an https host name; the tables come from the resources");
        } else {
            m_bDownloadAllowed = true;
        }
    }
    return m_bDownloadAllowed;
}

// Reads, parses and delivers one table without suspending. The two callbacks stand for the
// loader's SetTable and DataClear.
void LoadData::LoadCSVFromLocal(const DataLoaderInfo& info, const ON_FINISH_LOAD_CSV& fnFinish,
                                const ON_RESTART_LOAD_CSV& fnRestart) {
    const std::string path = ResourcePath(info.m_eType, info.m_nGID);
    std::shared_ptr<const engine::TextAsset> asset = engine::Resources::LoadText(path);
    // Clearing comes before the test for the resource, so on a restart a missing resource leaves
    // the table empty instead of showing old rows.
    if (IsRestart()) fnRestart();
    if (!asset) {
        engine::Log::Error("table resource " + path + " is missing; the table stays empty");
        return;
    }
    auto table = std::make_shared<const CsvTable>(asset->text);
    // The map shares the parsed table with the loader's call, so the validation can use it later
    // without parsing the text again.
    m_tables[path] = table;
    fnFinish(*table);
}

// The entry is taken by value because a coroutine keeps its own copy of such a parameter, which
// stays valid across the wait.
engine::Routine LoadData::LoadCSVFromGoogleDrive(DataLoaderInfo info) {
    std::shared_ptr<TableDownload> download;
    std::optional<std::string> url = GoogleDriveUrl(info.m_eType, info.m_nGID);
    // A refused address or an absent downloader leaves the pointer null, which skips the wait and
    // goes straight to the failure path.
    if (url && m_downloader) download = m_downloader->Get(*url);
    if (download) {
        // Named: g++ 12 destroys a capturing lambda made inside the co_await twice.
        const std::function<bool()> answered = [download] { return download->IsDone(); };
        co_await engine::WaitUntil(answered);
    }
    // Nothing asked counts as a failed download.
    FinishGoogleDriveDownload(info, download.get());
}

void LoadData::FinishGoogleDriveDownload(const DataLoaderInfo& info, const TableDownload* download) {
    std::shared_ptr<data::DataLoader> loader = info.m_objLoader;
    if (download && download->Succeeded()) {
        // Old rows are dropped only once the new text has arrived, unlike in LoadCSVFromLocal.
        // Clearing earlier would lose them when a download fails on a restart.
        if (IsRestart()) loader->DataClear();
        auto table = std::make_shared<const CsvTable>(download->Body());
        m_tables[ResourcePath(info.m_eType, info.m_nGID)] = table;
        loader->SetTable(*table);
        return;
    }
    engine::Log::Error("fail to load csv file from google drive : " + std::string(GoogleDriveKey(info.m_eType)) + ", " +
                       std::to_string(info.m_nGID) +
                       (download ? " (" + engine::EscapeForLog(download->ErrorText()) + ")" : ""));
    // A table that held data keeps it; only the first load of the process,
    // where every table is still empty, falls back to the shipped text.
    if (!IsRestart()) {
        engine::Log::Warning(ResourcePath(info.m_eType, info.m_nGID) + " is read from the resources instead");
        // The text read here is also entered in m_tables, so after a fallback the validation sees
        // this table like a downloaded one.
        LoadCSVFromLocal(
            info, [loader](const CsvTable& table) { loader->SetTable(table); }, [loader] { loader->DataClear(); });
    }
}

// Ends a load in a fixed order: release the routine and loaders, note whether an older tuning row
// was kept, validate, then either quit or call back.
void LoadData::Finish() {
    m_loadRoutine = engine::RoutineHandle();  // the callback may start the next load
    m_aDataLoader.clear();                    // the loaders made for this load go with it
    const std::string tuning = ResourcePath(DataType::INGAME, I(IG::CONFING));
    // A reload whose download of the tuning table failed keeps the row of
    // the earlier load, which passed its check then.
    const bool keptTuning = !m_tables.count(tuning) && *JuxInGameConfig::config;
    int fatal = 0;
    // The exchange empties m_tables, so keptTuning has to be worked out before this line.
    RunDataValidation(std::exchange(m_tables, CsvTables()), &fatal);
    // The member is emptied before the call, so a callback that starts another load can store its
    // own completion without having it wiped here.
    engine::Callback<> fnOnFinish = m_fnOnFinishLoadData;
    m_fnOnFinishLoadData = engine::Callback<>();
    // A tuning table that did arrive is in m_tables, so keptTuning is false for it and a fatal
    // line quits even if an older row exists. When the game quits, the completion callback is not
    // invoked.
    if (fatal > 0 && !keptTuning) {
        // Every run divides by the tuning row: stop here, before the lobby,
        // rather than fail inside a run.
        engine::World::Current().QuitWithError("the runner tuning table " + tuning + " is missing or broken (" +
                                               std::to_string(fatal) + " fatal line" + (fatal > 1 ? "s" : "") +
                                               " above); the game cannot start");
        return;
    }
    fnOnFinish.Invoke();
}

}  // namespace game
