#include "app/pelmo_dash/data_startup.hpp"

#include "app/pelmo_dash/autoplay.hpp"
#include "app/pelmo_dash/boot_fakes.hpp"
#include "app/pelmo_dash/front_end.hpp"
#include "app/pelmo_dash/save_folder.hpp"
#include "app/pelmo_dash/screenshot.hpp"
#include "app/pelmo_dash/startup_services.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/backend/backends.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/event/event.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/resource/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/session/session_runner.hpp"
#include "engine/session/session_script.hpp"
#include "engine/text/enum_names.hpp"
#include "game/barber/inventory_registration.hpp"
#include "game/boot/boot_scenes.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/game_data_loader.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/country_data_manager.hpp"
#include "game/data/load_data.hpp"
#include "game/data/localization/display_string_manager.hpp"
#include "game/data/localization/localize_initializer.hpp"
#include "game/data/table_resource_catalog.hpp"
#include "game/lobby/lobby_scene.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/profile/character_inventory.hpp"
#include "game/profile/inventory.hpp"
#include "game/profile/my_info.hpp"
#include "game/profile/progress_table_loaders.hpp"
#include "game/profile/user_task_manager.hpp"
#include "game/runner/in_game_scene.hpp"
#include "game/services/ad_mediation_manager.hpp"
#include "game/services/analytics_event.hpp"
#include "game/services/analytics_timer.hpp"
#include "game/services/game_center_manager.hpp"
#include "game/services/in_app_billing.hpp"
#include "game/services/sharing_manager.hpp"
#include "game/services/web_links.hpp"
#include "platform/ads/desktop_ads.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/config/program_config.hpp"
#include "platform/device/linux_device_info.hpp"
#include "platform/game_services/desktop_game_services.hpp"
#include "platform/game_services/fake_saved_games.hpp"
#include "platform/url/url_opener.hpp"

namespace app {
namespace {

// Table texts reach the log whole; the trace keeps lines short.
constexpr size_t kTraceWidth = 160;

void PrintShortTrace(void*, std::string_view line) {
    std::string_view shown = line.substr(0, line.find('\n'));
    const bool cut = shown.size() < line.size() || shown.size() > kTraceWidth;
    shown = shown.substr(0, kTraceWidth);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    if (cut) std::fputs(" ...", stdout);
    std::fputc('\n', stdout);
}

// Passes every event on and traces it as "analytics <event> <key>=<value>...".
class TracingAnalytics : public platform::Analytics {
public:
    explicit TracingAnalytics(std::unique_ptr<platform::Analytics> inner) : m_inner(std::move(inner)) {}

    void LogEvent(std::string_view name, const platform::AnalyticsParams& params) override {
        std::string line = "analytics " + std::string(name);
        for (const auto& [key, value] : params) line += " " + key + "=" + value.ToString();
        engine::Log::Trace(line);
        m_inner->LogEvent(name, params);
    }

private:
    std::unique_ptr<platform::Analytics> m_inner;
};

// Without a window there is no browser to show a page in: a link is traced
// ("link <address>") and not handed on.
class TracingUrlOpener : public platform::UrlOpener {
public:
    bool Open(std::string_view url) override {
        if (!platform::AcceptOpenableUrl(url)) return false;
        engine::Log::Trace("link " + std::string(url));
        return true;
    }
};

// Passes every call on and traces the start-up's work on the tray
// ("notifications clear delivered", "notifications ask permission").
class TracingNotifications : public platform::NotificationClient {
public:
    explicit TracingNotifications(std::shared_ptr<platform::NotificationClient> inner) : m_inner(std::move(inner)) {}

    std::optional<platform::Notification> LastOpenedNotification() const override {
        return m_inner->LastOpenedNotification();
    }
    void RemoveAllDelivered() override {
        engine::Log::Trace("notifications clear delivered");
        m_inner->RemoveAllDelivered();
    }
    void RequestPermission(engine::Callback<platform::NotificationPermission> done) override {
        engine::Log::Trace("notifications ask permission");
        m_inner->RequestPermission(std::move(done));
    }

private:
    std::shared_ptr<platform::NotificationClient> m_inner;
};

void TraceTable(std::string_view path, std::string_view text) {
    engine::Log::Trace("table " + std::string(path) + " rows " + std::to_string(TableRowCount(text)));
}

// Passes every call on and traces each table it is handed, so the trace
// shows what was really loaded, in load order.
class TracingLoader : public game::data::DataLoader {
public:
    TracingLoader(std::string path, std::shared_ptr<game::data::DataLoader> inner)
        : m_path(std::move(path)), m_inner(std::move(inner)) {}

    void SetData(std::string_view text) override {
        m_inner->SetData(text);
        TraceTable(m_path, text);
    }
    void DataClear() override { m_inner->DataClear(); }

private:
    std::string m_path;
    std::shared_ptr<game::data::DataLoader> m_inner;
};

// What the player owns once the tables are in: the predefined item counts,
// every owned character's costumes, the level, character and best score.
void TraceOwnedThings() {
    game::Inventory& inventory = game::Inventory::Instance();
    for (const game::Inventory::PredefinedItem& item : game::Inventory::PredefinedItems()) {
        const auto held = inventory.GetItem(item.id);
        engine::Log::Trace("item " + engine::EnumName(item.id) + " " + std::to_string(held ? held->Count() : 0));
    }
    game::CharacterInventory& characters = game::CharacterInventory::Instance();
    std::string costumes = "costumes";
    for (int32_t id : characters.GetCharacterIDList()) {
        costumes += " " + std::to_string(id) + ":";
        const auto list = characters.GetCostumeIDList(id);
        for (size_t i = 0; list && i < list->size(); ++i) costumes += (i ? "," : "") + std::to_string((*list)[i]);
    }
    engine::Log::Trace(costumes);
    game::MyInfo& profile = game::MyInfo::Instance();
    engine::Log::Trace("level " + std::to_string(profile.CurrentLevel()) + " character " +
                       std::to_string(profile.CurrentCharacterID()));
    engine::Log::Trace("profile top_score=" + std::to_string(profile.MyTopScore()));
}

// Every later change of a predefined item's count, as
// "item <name> +<added> held <count>" (or -<taken>), so the trace shows
// each credit and payment once, whoever made it.
void WatchOwnedThings(engine::Subscriptions& watch) {
    watch.Clear();
    game::InventoryEventManager& events = game::Inventory::Instance().EventManager();
    for (const game::Inventory::PredefinedItem& item : game::Inventory::PredefinedItems()) {
        const std::string name = engine::EnumName(item.id);
        for (const auto& change :
             {std::pair{game::InventoryEventType::ADD, "+"}, std::pair{game::InventoryEventType::CONSUME, "-"}}) {
            // Named copies: clang 14 cannot capture structured bindings.
            const game::InventoryEventType type = change.first;
            const char* const sign = change.second;
            watch += events.AddListener(type, item.id,
                                        game::ON_ITEM_EVENT_DELEGATE([name, sign](game::Item& held, int64_t delta) {
                                            engine::Log::Trace("item " + name + " " + sign + std::to_string(delta) +
                                                               " held " + std::to_string(held.Count()));
                                        }));
        }
    }
}

bool PrepareSaveDir(const std::filesystem::path& dir) {
    std::string error;
    if (MakePrivateDirs(dir, error)) return true;
    engine::Log::Error(error);
    return false;
}

// What a run did, for the summary a person reads at its end.
struct RunSummary {
    bool ran = false;  // frames were run
    int64_t frames = 0;
    std::vector<std::string> scenes;  // each one the run switched to, in order

    void NoteFrame() {
        ran = true;
        frames = engine::World::Current().FrameCount();
        std::string scene = engine::SceneManager::ActiveSceneName();
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(std::move(scene));
    }
};

// A few lines on stdout for a run without --trace; a trace stays the same
// whichever save folder it ran on, so this is never part of one.
void PrintSummary(const RunSummary& run, const std::filesystem::path& saveDir, int code) {
    std::string scenes;
    for (const std::string& scene : run.scenes) {
        if (!scenes.empty()) scenes += ", ";
        scenes += scene;
        if (scene == game::scene_names::kMain) scenes += " (the lobby)";
    }
    std::error_code ec;
    std::filesystem::path shown = std::filesystem::absolute(saveDir, ec);
    if (ec) shown = saveDir;
    std::printf("pelmo_dash: %lld frames headless; scenes: %s\n", static_cast<long long>(run.frames),
                scenes.empty() ? "none" : scenes.c_str());
    if (code != 0) std::printf("  ended with exit code %d; the error lines above say why\n", code);
    std::printf("  saved state: %s\n", shown.lexically_normal().string().c_str());
    std::printf(
        "  more: --trace prints every event, --script FILE plays a session script (tools/README.md),\n"
        "        --help lists the options\n");
}

bool ContentPresent(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / "manifest.json", ec)) return true;
    engine::Log::Error("content folder '" + dir.string() + "' has no manifest.json");
    return false;
}

int Run(const DataStartupOptions& options, RunSummary& summary) {
    if (!ContentPresent(options.contentDir) || !PrepareSaveDir(options.saveDir)) return 1;

    std::optional<engine::SessionScript> script;
    if (!options.script.empty()) {
        script = engine::LoadSessionScript(options.script);
        if (!script) {
            std::fprintf(stderr, "pelmo_dash: the script '%s' was refused\n", options.script.string().c_str());
            return 2;
        }
    }

    engine::WorldConfig config;
    config.frameTime = 1.0 / 60.0;
    config.seed = script && script->seed ? *script->seed : options.seed;
    config.captureLog = false;
    engine::World world(config);
    std::optional<Screenshot> screenshot;
    if (options.screenshotFrame > 0) screenshot.emplace(options.screenshotFrame, options.screenshotFile);

    platform::ProgramConfig builtIn;
    builtIn.urls = game::WebLinks::Defaults();
    builtIn.shareDownloadLink = std::string(game::SharingManager::kBuiltInDownloadLink);
    // No built-in time endpoints: the time is asked only of configured ones.
    const platform::ProgramConfig settings =
        platform::LoadProgramConfig(builtIn, platform::SettingsFiles(options.contentDir, "pelmo_dash"));
    game::WebLinks::Configure(settings.urls);
    game::WebLinks::SetOpener(std::make_shared<TracingUrlOpener>());
    auto network = std::make_shared<FakeNetwork>();
    network->countryCode = settings.countryCode;

    // With a script every frame goes through the session, which also takes
    // over the trace (each line led by its frame number).
    // The autoplay plays through the session's input, with or without a script.
    if (!script && options.autoplay) script.emplace();
    std::optional<engine::SessionRunner> runner;
    if (script) {
        runner.emplace();
        RegisterBootServices(*runner, network);
        InstallSessionClock(*runner);
        runner->SetOpenEnded(options.autoplay);
        if (options.trace) {
            runner->SetTraceOutput([](std::string_view line) { PrintShortTrace(nullptr, line); });
        } else if (options.autoplay) {
            // Without the trace, the player still tells each run's score.
            runner->SetTraceOutput([](std::string_view line) {
                const size_t at = line.find(" result score=");
                if (at != std::string_view::npos) PrintShortTrace(nullptr, line.substr(at + 1));
            });
        }
        if (!runner->Start(std::move(*script))) {
            std::fprintf(stderr, "pelmo_dash: the script '%s' was refused\n", options.script.string().c_str());
            return 2;
        }
    }

    // After the session's start, which put in the scripted input when there is one.
    if (options.frontEnd) options.frontEnd->Install(runner.has_value());

    engine::Resources::SetContentRoot(options.contentDir);
    engine::PreferenceStore& store = engine::PreferenceStore::Current();
    const std::filesystem::path prefsFile = options.saveDir / "preferences.json";
    // A damaged file is logged, kept aside and replaced by an empty store
    // by the store itself, in one line.
    store.Open(prefsFile);

    engine::GameObject* kept = engine::GameObject::Create("SharedData");
    engine::DontDestroyOnLoad(kept);
    game::SharedData* shared = kept->AddComponent<game::SharedData>();
    kept->AddComponent<game::PlayerPrefsSaveManager>();
    // On the object that lives for the whole process, so play time counts in
    // every scene and the session count is per process.
    kept->AddComponent<game::AnalyticsTimer>();
    game::AnalyticsEvent::SetAnalytics(
        std::make_shared<TracingAnalytics>(std::make_unique<platform::DesktopAnalytics>(options.saveDir)));
    auto device = std::make_shared<const BootDevice>(std::make_shared<const platform::LinuxDeviceInfo>(), network);
    shared->SetDeviceInfo(device);
    // The desktop's stand-ins for the store, the game services and the ad
    // network; a missing settings file means every call succeeds.
    const std::filesystem::path desktopServices = options.saveDir / "desktop_services.json";
    // The store's fake keeps its purchases beside the preferences.
    game::BillingManager::SetClient(MakeStartupBilling(desktopServices, options.saveDir / "billing"));
    game::BillingManager::SetPublicKey(settings.billingPublicKey);
    // A purchase that must wait for the connection shows the loader's overlay
    // over the screen it came from.
    game::BillingManager::SetLoadingIndicator(
        [](bool show) { game::GameDataLoader::ShowLoadingIndicator(show, true); });
    kept->AddComponent<game::BillingManager>();

    game::GameCenterManager::SetServices(
        platform::MakeDesktopGameServices(platform::LoadDesktopGameServicesOptions(desktopServices)),
        std::make_shared<platform::FakeSavedGames>(options.saveDir / "saved_games"), settings);
    kept->AddComponent<game::GameCenterManager>();
    game::AdMediationManager::SetAdsService(platform::MakeDesktopAds(platform::LoadDesktopAdsOptions(desktopServices)));
    game::AdMediationManager::SetAppKey(std::string(settings.adAppKey.Reveal()));
    // Notifications, sharing and the network time on the kept object: the
    // tray is prepared once when it starts; nothing asks for the time, and
    // only configured endpoints would be asked.
    DeviceServices deviceServices = DesktopDeviceServices(options.saveDir);
    deviceServices.notifications = std::make_shared<TracingNotifications>(std::move(deviceServices.notifications));
    AddDeviceServices(*kept, settings, std::move(deviceServices));

    game::PlayerPrefsManager& prefs = game::PlayerPrefsManager::Instance();
    // Read before the loading steps' check, which turns a first launch's 0 into 1.
    engine::Log::Trace("FirstRun " + std::to_string(prefs.GetInt("FirstRun", 0)));

    game::CountryDataManager::Instance().SetDeviceInfo(device);
    game::InstallTableResourceCatalog();
    game::RegisterBarberInventories();

    game::BootSetup& boot = game::BootSetup::Current();
    boot.afterFirstRunCheck = [] {
        if (game::GameDataLoaderFlags::Current().is_launched_first_time_) engine::Log::Trace("first launch");
    };
    // Made again with each inventory (a soft restart drops the old one).
    auto itemWatch = std::make_shared<engine::Subscriptions>();
    boot.afterInventoryInit = [keptRef = engine::Ref<engine::GameObject>(kept), itemWatch] {
        TraceOwnedThings();
        WatchOwnedThings(*itemWatch);
        // The ads SDK starts once the consent step is behind us (answered, or
        // skipped offline), so it gets the stored answer; once per process.
        if (engine::GameObject* object = keptRef.Get(); object && !game::AdMediationManager::instance_) {
            object->AddComponent<game::AdMediationManager>();
        }
        // The hub is made once the tables are in: its first reports bring the
        // saved level and interior designs to the achievements.
        game::UserTaskManager::Instance();
    };
    boot.afterLanguageStartUp = [](const std::string& language) {
        // The start-up itself reads the early tables; trace them like the rest.
        for (const game::DisplayStringDataLoader& early : game::DisplayStringManager::Instance().EarlyLoaderList()) {
            const std::string path = game::StringDataPath(early.DataGid);
            if (auto text = engine::Resources::LoadText(path)) TraceTable(path, text->text);
        }
        engine::Log::Trace("language " + language);
    };
    boot.configureLoadData = [](game::LoadData& loader) {
        using game::LoadData;
        game::RegisterProgressTableLoaders(loader);
        loader.SetRestartQuery([] { return game::SharedData::Instance && game::SharedData::Instance->isRestart; });
        // Wrap the loader of every entry (the stand-ins included) for the trace.
        loader.InitDataLoaderInfoList();
        for (const LoadData::DataLoaderInfo& info : loader.DataLoaderInfoList()) {
            if (!info.m_objLoader) continue;
            loader.SetLoaderFactory(
                info.m_eType, info.m_nGID,
                [path = LoadData::ResourcePath(info.m_eType, info.m_nGID), inner = info.m_objLoader] {
                    return std::make_shared<TracingLoader>(path, inner);
                });
        }
    };
    boot.lobbyDataClear = [] { game::LobbyUIManager::DataClear(); };
    game::RegisterBootScenes();
    game::RegisterLobbyScene();
    game::RegisterInGameScene();
    // Started directly, the run scene loads everything itself first.
    game::SetInGameSceneExtension([](game::InGameScene&) { game::AddDirectStartLoader(); });
    engine::SceneManager::LoadScene(0);

    int code = 0;
    if (runner) {
        // As runner->Run(cap), one frame at a time so the summary sees each scene.
        const int64_t cap = options.framesGiven ? options.frames : -1;
        std::optional<Autoplay> player;
        if (options.autoplay) {
            if (auto* input = dynamic_cast<engine::ScriptedInput*>(&engine::Backends::Input()))
                player.emplace(*input, config.frameTime);
        }
        for (int64_t ran = 0; cap < 0 || ran < cap; ++ran) {
            if (player) {
                player->BeforeFrame(world.FrameCount() + 1, runner->ScriptEnded());
                if (player->Done()) break;
            }
            if (!runner->StepFrame()) break;
            summary.NoteFrame();
            if (options.frontEnd && !options.frontEnd->AfterFrame()) break;
        }
        if (runner->Errors() > 0) code = 1;
    } else {
        // A window without a frame count stays until it is closed.
        const bool untilClosed = options.frontEnd && options.frontEnd->UntilClosed() && !options.framesGiven;
        for (int i = 0; (untilClosed || i < options.frames) && !world.QuitRequested(); ++i) {
            world.Step();
            summary.NoteFrame();
            if (options.frontEnd && !options.frontEnd->AfterFrame()) break;
        }
    }
    // The start-up could not go on (its error is logged): never a success.
    if (world.QuitFailed()) code = 1;
    if (screenshot && !screenshot->Finish()) code = 1;

    prefs.SaveAllForce();
    if (store.Dirty()) {
        engine::Log::Error("preferences could not be written to '" + prefsFile.string() + "'");
        return 1;
    }
    return code;
}

}  // namespace

int TableRowCount(std::string_view text) {
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) ++lines;
        start = end + 1;
    }
    return lines > 0 ? lines - 1 : 0;
}

int RunDataStartup(const DataStartupOptions& options) {
    if (options.trace) engine::log_config::SetTraceSink(&PrintShortTrace, nullptr);
    RunSummary summary;
    int code = Run(options, summary);
    // A session's runner had the trace while it lived.
    if (options.trace) engine::log_config::SetTraceSink(&PrintShortTrace, nullptr);
    if (options.trace) engine::Log::Trace("exit " + std::to_string(code));
    engine::log_config::SetTraceSink(nullptr, nullptr);
    if (!options.trace && summary.ran) PrintSummary(summary, options.saveDir, code);
    std::fflush(stdout);
    return code;
}

}  // namespace app
