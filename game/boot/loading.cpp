/*
 * Drives the boot from the end of the logos to the opening or main scene. Step is a small state
 * machine that calls itself for immediate transitions and otherwise waits for a callback: the
 * consent answer, the sign-in answer, or the end of the table load. From there the chain leaves
 * Step and runs through table load, preload and billing to the LoadMainScene routine.
 * stepOfLoading marks the progress along that chain, and Update turns it into the value of the
 * bar.
 */
#include "game/boot/loading.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/device_language.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/game_data_loader_flags.hpp"
#include "game/core/player_prefs.hpp"
#include "game/core/resource_manager.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/util.hpp"
#include "game/data/load_data.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/profile/inventory.hpp"
#include "game/services/game_center_manager.hpp"
#include "game/services/in_app_billing.hpp"
#include "game/services/web_links.hpp"

namespace game {
namespace {}  // namespace

void Loading::Awake() { SceneObjectTool::SetShown(i_objLoadingUI, false); }

// The code "DE" becomes "de" and is found at position 9 of EUCountry. The empty check is needed
// because a search for an empty string succeeds at position 0, which would make an unknown country
// count as EU.
bool Loading::IsEUCountryCode(std::string_view code) {
    if (code.empty()) return false;
    std::string lower(code);
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char may hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return EUCountry.find(lower) != std::string_view::npos;
}

bool Loading::IsCurrentMccEU() const {
    const SharedData* shared = SharedData::Instance.Get();
    return shared && IsEUCountryCode(shared->currentMCC);
}

void Loading::StartLoading() {
    if (const SharedData* shared = SharedData::Instance.Get()) i_txtVersion = shared->versionInfo;
    SceneObjectTool::SetShown(i_objLoadingUI, true);
    SceneObjectTool::SetShown(i_objLoadingText, true);
    m_bShowLoadingAnimation = true;
    if (PhrasePtr tip = LocalizationManager::Instance().GetRandomPhrase("TIP")) {
        tipText = tip->Text();
    } else {
        engine::Log::Error("Not Tip Phrase!!!, Check Tip Phrase Data");
    }
    // Has to be set before the first step, because the GDPR step reads isGDPRCountry and
    // Step(First) reaches it within the same call.
    if (SharedData* shared = SharedData::Instance.Get()) shared->isGDPRCountry = IsCurrentMccEU();
    Step(TotalStep::First);
}

// Cases that call Step again finish the inner step before they return, so the code after such a
// call runs late. Cases that wait for an answer just break, and the answer's handler makes the
// next call.
void Loading::Step(TotalStep step) {
    SharedData* shared = SharedData::Instance.Get();
    switch (step) {
        case TotalStep::First:
            PlayerPrefsManager::Instance().CheckFirst();
            if (BootSetup::Current().afterFirstRunCheck) BootSetup::Current().afterFirstRunCheck();
            Step(TotalStep::GDPR);
            break;
        case TotalStep::GDPR: {
            const bool online = shared && shared->isOnline();
            const bool eu = shared && shared->isGDPRCountry;
            // Offline, both consent and sign-in are passed over and loading starts at once.
            // Without SharedData the game counts as offline and takes the same way.
            if (!online) {
                Step(TotalStep::StartLoad);
            } else if (!eu || SharedData::isGDPRAgreed()) {
                Step(TotalStep::Login);
            } else if (const auto& open = BootSetup::Current().openConsent) {
                // The answer may come after this scene is gone, so the hook gets a Ref and not a
                // bare pointer; a late answer then finds nothing and is dropped.
                engine::Ref<Loading> self(this);
                open([self](ConfirmPopup::RESULT result) {
                    if (Loading* loading = self.Get()) loading->OnConsentAnswer(result);
                });
            } else if (GDPR* popup = i_objGDPR.Get()) {
                popup->Open(GDPR::OpenType::Tile, GDPR::ON_CLOSE_GDPRPOPUP(this, &Loading::OnConsentAnswer));
            } else {
                engine::Log::Error("Loading: no consent popup is connected; consent counts as not given");
                // With nobody to ask, the refusal path is taken: the refusal is stored and the
                // game quits.
                OnConsentAnswer(ConfirmPopup::RESULT::CANCEL);
            }
            break;
        }
        case TotalStep::Login: {
            engine::PreferenceStore& store = engine::PreferenceStore::Current();
            // Whatever the key holds, its presence is what counts: a stored
            // -1, or a text that is no number (read as -1, logged), still
            // tries the sign-in.
            const bool stored = store.HasKey(kLoginTypeKey);
            loginType = static_cast<LoginType>(PlayerPrefsManager::Instance().GetInt(kLoginTypeKey, -1));
            GameCenterManager* services = GameCenterManager::Instance.Get();
            const bool online = shared && shared->isOnline();
            // Sign-in needs a stored login type other than Device and a connection. On a fresh
            // install the key is missing, so the game plays on the device even though the value
            // reads as -1, which is not Device.
            const bool signIn = stored && loginType != LoginType::Device && online;
            if (signIn && services) {
                services->PlatformLogin(engine::Callback<bool>(this, &Loading::OnLoginAnswer));
                // Leaves the step waiting; OnLoginAnswer moves on to StartLoad.
                break;
            }
            if (signIn) {
                engine::Log::Warning("Loading: no game services to sign in with; playing on the device");
            }
            TLog::LogError("Device Login !!!!!!!");
            if (shared) shared->isPlatformLogin = false;
            // Stores 1 (Device), so the next start finds the key present but skips the sign-in. An
            // earlier platform choice is overwritten as well when the game was offline or had no
            // services.
            store.SetInt(kLoginTypeKey, static_cast<int32_t>(LoginType::Device));
            Step(TotalStep::StartLoad);
            break;
        }
        case TotalStep::StartLoad: {
            // The gate stays closed through the table load and the preload;
            // OnFinish_ResourcePreload opens it again.
            PlayerPrefsManager::Instance().Inhibit_UpdatePlayerPrefs();
            if (SoundManager* sound = SoundManager::Instance.Get()) {
                sound->InitOnLoading();
                sound->PlayBGMTitle();
            }
            // The language must be settled before the tables load, since their names depend on it.
            // An empty language means the scene's own start-up has not run yet, and a missing
            // component is treated the same way.
            if (LocalizeInitializer* localize = i_objLocalize.Get(); !localize || localize->language.empty()) {
                engine::Log::Warning("Loading: the language start-up has not run; running it before the tables");
                RunLanguageStartUp();
            }
            if (LoadData* loader = i_objLoadData.Get()) {
                if (const auto& configure = BootSetup::Current().configureLoadData) configure(*loader);
                loader->StartLoadData(LoadData::ON_FINISH_LOADDATA(this, &Loading::OnFinish_LoadData));
            } else {
                engine::Log::Error("Loading: the scene has no table loader; going on without tables");
                OnFinish_LoadData();
            }
            break;
        }
        case TotalStep::MoreGame: Step(TotalStep::Login); break;
        case TotalStep::TermsOfUse:
            if (SharedData::isTermsOfUseAgreed() || !IsKoreanDevice()) {
                Step(TotalStep::MoreGame);
            } else {
                SceneObjectTool::SetShown(i_objTermsOfUser, true);
            }
            break;
        case TotalStep::End: break;
    }
}

void Loading::OnConsentAnswer(ConfirmPopup::RESULT result) {
    if (result == ConfirmPopup::RESULT::OK) {
        Step(TotalStep::Login);
        return;
    }
    // A popup that was closed or cancelled counts as a refusal too, since OK alone leads on. The
    // refusal is stored before quitting, so the next online start in the EU asks again.
    SharedData::SetGDPRAgreed(false);
    SharedData::Quit();
}

// The result is ignored on purpose of flow: a failed sign-in still goes on to the tables.
void Loading::OnLoginAnswer(bool) { Step(TotalStep::StartLoad); }

// Static, so that GameDataLoader can use it with no Loading object in the scene. Without
// SharedData the language is picked with no device.
void Loading::RunLanguageStartUp() {
    const SharedData* shared = SharedData::Instance.Get();
    const std::string language = LocalizeInitializer::StartUp(shared ? shared->DeviceInfo().get() : nullptr);
    if (const auto& after = BootSetup::Current().afterLanguageStartUp) after(language);
}

void Loading::OnClick_ShowGDPRDetails() { WebLinks::Open(WebLink::PrivacyPolicy); }

void Loading::OnClick_QuellonCallshop() { WebLinks::Open(WebLink::DeveloperPage); }

void Loading::OnClick_FirstAgree() {
    isFirstAgreed = !isFirstAgreed;
    // Testing the other flag is enough. While the panel is up both cannot be set, because the
    // click that sets the second one closes it; so if the other is set, this click has just turned
    // this one on. Ticking and unticking one box alone does nothing.
    if (isSecondAgreed) AgreeTerms();
}

void Loading::OnClick_SecondAgree() {
    isSecondAgreed = !isSecondAgreed;
    if (isFirstAgreed) AgreeTerms();
}

void Loading::AgreeTerms() {
    SceneObjectTool::SetShown(i_objTermsOfUser, false);
    SharedData::SetTermsOfUseAgreed(true);
    Step(TotalStep::Login);
}

// Reached from the table loader's callback, or directly when the scene has no loader. The
// inventory is set up here because it needs the tables in place, and the afterInventoryInit hook
// follows it.
void Loading::OnFinish_LoadData() {
    stepOfLoading = StepOfLoading::FinishLoadData;
    ResourceManager::Instance().StartPreloading(engine::Callback<>(this, &Loading::OnFinish_ResourcePreload),
                                                i_objHiddenObjectContainer.Get());
    Inventory::Instance().Init();
    if (SharedData* shared = SharedData::Instance.Get()) shared->isRestart = true;
    if (const auto& after = BootSetup::Current().afterInventoryInit) after();
}

void Loading::OnFinish_ResourcePreload() {
    stepOfLoading = StepOfLoading::FinishResourcePreload;
    PlayerPrefsManager::Instance().Allow_UpdatePlayerPrefs(true);
    if (BillingManager* billing = BillingManager::Instance()) {
        billing->InitBilling(engine::Callback<bool>(this, &Loading::OnBillingAnswer));
    } else {
        engine::Log::Warning("Loading: no billing; going on without it");
        // Missing billing is passed on as a failed connection, which OnBillingAnswer treats like a
        // successful one, so the lobby starts either way.
        OnBillingAnswer(false);
    }
}

void Loading::OnBillingAnswer(bool) { StartLobby(); }

void Loading::StartLobby() { engine::StartEssentialRoutine(*this, LoadMainScene()); }

// Picks "Opening" on a first launch and "Main" otherwise, then polls the load once per frame. The
// data-loaded flag is raised before the load begins, so the next scene finds it set.
engine::Routine Loading::LoadMainScene() {
    stepOfLoading = StepOfLoading::FinishInitBilling;
    GameDataLoaderFlags::Current().is_data_loaded_ = true;
    co_await engine::NextFrame();
    const bool first = GameDataLoaderFlags::Current().is_launched_first_time_;
    const std::string next = first ? scene_names::kOpening : scene_names::kMain;
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync(next);
    while (load && !load->IsDone()) {
        // Feeds the shown value back, so the bar moves about half of the remaining way each frame:
        // 0.5 gives 50 + 25 = 75, 0.75 gives 87, 0.87 gives 93. At 0.99 the product 49.5 is cut to
        // 49, so the bar rests at 99 until the load is done.
        fillAmountOfFillImage = sliderLoading;
        co_await engine::NextFrame();
    }
    // Covers both a load that never started and one that ended in failure; the loop above ends for
    // either.
    if (!load || load->Failed()) {
        // Nothing else will move the game on from here.
        engine::World::Current().QuitWithError("Loading: the scene \"" + next + "\" could not be loaded (" +
                                               (load ? load->Error() : std::string("no load")) +
                                               "); the game cannot start");
        co_return;
    }
    m_bShowLoadingAnimation = false;
}

// Before the last stage the step's own value is the percentage: 0, 10 or 30. In the last stage the
// fill adds up to 50 more.
int32_t Loading::ShownPercent() const {
    const int32_t step = static_cast<int32_t>(stepOfLoading);
    if (stepOfLoading != StepOfLoading::FinishInitBilling) return step;
    // Truncated, as the bar's own value is fed back each frame.
    return step + static_cast<int32_t>(fillAmountOfFillImage * 50.0f);
}

void Loading::Update() {
    const engine::GameObject* ui = i_objLoadingUI.Get();
    if (!ui || !ui->ActiveInHierarchy()) return;
    const int32_t percent = ShownPercent();
    sliderLoading = static_cast<float>(percent) / 100.0f;
    // Traces changes alone, not every frame. The starting value of -1 is no valid percentage, so
    // the first 0 is traced too.
    if (percent != m_tracedPercent) {
        m_tracedPercent = percent;
        engine::Log::Trace("progress " + std::to_string(percent));
    }
}

}  // namespace game
