#pragma once
// The table load list: every CSV table of the game, fed one after another,
// in a fixed order, to the loader that builds its records. Runs once per
// loading scene, spread over frames so the loading screen keeps drawing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/event/event.hpp"
#include "engine/routine/routine.hpp"
#include "game/data/content_rules.hpp"
#include "game/data/csv_table.hpp"
#include "game/data/data_gid.hpp"
#include "game/data/data_loader.hpp"

namespace game {

// One download of a table text, polled once a frame until done.
class TableDownload {
public:
    virtual ~TableDownload() = default;
    virtual bool IsDone() const = 0;
    // Valid once done: an answer that came back whole, without error.
    virtual bool Succeeded() const = 0;
    virtual std::string Body() const = 0;
    virtual std::string ErrorText() const = 0;
};

// What fetches the published spreadsheet for the developer download option.
class TableDownloader {
public:
    virtual ~TableDownloader() = default;
    virtual std::shared_ptr<TableDownload> Get(const std::string& url) = 0;
};

class LoadData : public engine::Behaviour {
public:
    using ON_FINISH_LOADDATA = engine::Callback<>;
    using ON_FINISH_LOAD_CSV = std::function<void(const CsvTable&)>;
    using ON_RESTART_LOAD_CSV = std::function<void()>;
    using LoaderFactory = std::function<std::shared_ptr<data::DataLoader>()>;

    struct DataLoaderInfo {
        enum class DataType : int32_t { GAME = 0, STRING = 1, INGAME = 2, MAX = 3 };
        DataType m_eType = DataType::MAX;
        int32_t m_nGID = 0;
        std::shared_ptr<data::DataLoader> m_objLoader;
    };
    using DataType = DataLoaderInfo::DataType;

    static constexpr std::string_view DATA_DIR_GAME = kGameDataFolder;
    static constexpr std::string_view DATA_DIR_STRING = kStringDataFolder;
    static constexpr std::string_view DATA_DIR_INGAME = kInGameDataFolder;
    // Appended to the spreadsheet host: {0} the document key, {1} the table id.
    static constexpr std::string_view STRING_FORMAT_GOOGLEDRIVE_URL =
        "/spreadsheet/pub?key={0}&single=true&output=csv&gid={1}";
    static constexpr size_t DATA_LOADER_COUNT = 30;
    // Position of the interface-text table in the list; the language must be
    // set up before it.
    static constexpr size_t UI_TEXT_ENTRY_INDEX = 20;

    // Developer option: read the tables from the published spreadsheet.
    // Off unless a developer turns it on; the host must be "https://name".
    bool i_bLoadFromGoogleDrive = false;
    std::string i_strGoogleDriveHost;
    std::string i_strKey_GameData;
    std::string i_strKey_StringData;
    std::string i_strKey_InGameData;

    // Stores the callback and starts the load routine on this component; the
    // tables load from the next frame on. The routine ends with its owner:
    // a loader destroyed or deactivated mid-load never calls back.
    void StartLoadData(ON_FINISH_LOADDATA fnOnFinish);
    // False again by the time the completion callback runs.
    bool IsLoading() const { return m_loadRoutine.IsRunning(); }

    // Builds the list anew (the "new" loaders are made here).
    void InitDataLoaderInfoList();
    const std::vector<DataLoaderInfo>& DataLoaderInfoList() const { return m_aDataLoader; }

    // The folder of a type; the empty text for any other.
    static std::string_view ResourcePathByType(DataType type);
    // Folder followed by the id in decimal, no extension.
    static std::string ResourcePath(DataType type, int32_t gid);
    std::string_view GoogleDriveKey(DataType type) const;
    // The download address of a table, or none (logged) when the host is
    // not https or the key holds anything but letters, digits, '-' and '_'.
    std::optional<std::string> GoogleDriveUrl(DataType type, int32_t gid) const;

    // Hands an entry to a loader made elsewhere (a manager of a later
    // library); without one the entry keeps its stand-in.
    void SetLoaderFactory(DataType type, int32_t gid, LoaderFactory factory);
    // Asked just before the interface-text entry, then once a frame, until it
    // answers true: the language start-up runs there. Keep only handles
    // (engine::Ref) in what it captures.
    void SetBeforeUITextHook(std::function<bool()> hook) { m_fnBeforeUIText = std::move(hook); }
    // Whether this load follows an earlier one in the process: the caller
    // hands in the soft-restart flag of SharedData (this library sits below
    // the one that holds it). Without one, every load counts as the first.
    void SetRestartQuery(std::function<bool()> query) { m_fnIsRestart = std::move(query); }
    void SetTableDownloader(std::shared_ptr<TableDownloader> downloader) { m_downloader = std::move(downloader); }

protected:
    void Start() override;

private:
    struct FactoryEntry {
        DataType type;
        int32_t gid;
        LoaderFactory factory;
    };

    bool IsRestart() const;
    // The load: one frame of waiting, then every entry in list order, each
    // one's table in before the next starts, then the completion callback.
    engine::Routine LoadGameData();
    // Runs to its end at once.
    void LoadCSVFromLocal(const DataLoaderInfo& info, const ON_FINISH_LOAD_CSV& fnFinish,
                          const ON_RESTART_LOAD_CSV& fnRestart);
    // The download of one entry, polled once a frame until it answers.
    engine::Routine LoadCSVFromGoogleDrive(DataLoaderInfo info);
    void FinishGoogleDriveDownload(const DataLoaderInfo& info, const TableDownload* download);
    bool DownloadAllowed();
    void Finish();

    engine::RoutineHandle m_loadRoutine;
    bool m_bDownloadChecked = false;
    bool m_bDownloadAllowed = false;
    engine::CallbackField<> m_fnOnFinishLoadData;
    std::vector<DataLoaderInfo> m_aDataLoader;
    std::vector<FactoryEntry> m_aFactory;
    std::function<bool()> m_fnBeforeUIText;
    std::function<bool()> m_fnIsRestart;
    std::shared_ptr<TableDownloader> m_downloader;
    // Every table this load handed to a loader, for the validation: each
    // text is split once.
    CsvTables m_tables;
};

}  // namespace game
