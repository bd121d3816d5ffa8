#pragma once
// Loading: the controller of the scene "Loading". After the logos it walks
// the steps first-run check, consent (EU countries only), platform sign-in
// and load: the write gate closes, the title music starts, every table
// loads, the shared models preload, the inventory is set up, the gate
// reopens with a flush, billing connects, and then "Opening" (first launch)
// or "Main" loads while the bar fills. Every transition happens in a step
// call or a callback; nothing here times out.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "game/data/localization/localize_initializer.hpp"
#include "game/ui/popup/confirm_popup.hpp"
#include "game/ui/settings/gdpr_popup.hpp"

namespace game {

class LoadData;

class Loading : public engine::Behaviour {
    ENGINE_HANDLERS(Loading, engine::Behaviour, table) {
        table.Add("OnClick_ShowGDPRDetails", &Loading::OnClick_ShowGDPRDetails);
        table.Add("OnClick_QuellonCallshop", &Loading::OnClick_QuellonCallshop);
        table.Add("OnClick_FirstAgree", &Loading::OnClick_FirstAgree);
        table.Add("OnClick_SecondAgree", &Loading::OnClick_SecondAgree);
        table.Add("MoreGameCloseProcess", &Loading::MoreGameCloseProcess);
        table.Add("OnClick_MoreGameOpen", &Loading::OnClick_MoreGameOpen);
        table.Add("StartLobby", &Loading::StartLobby);
    }

public:
    enum class TotalStep : int32_t {
        First = 0,
        MoreGame = 1,
        GDPR = 2,
        TermsOfUse = 3,
        Login = 4,
        StartLoad = 5,
        End = 6
    };
    // The value is the bar's percentage.
    enum class StepOfLoading : int32_t {
        Start = 0,
        FinishLoadData = 10,
        FinishResourcePreload = 30,
        FinishInitBilling = 50
    };
    enum class LoginType : int32_t { None = -1, Platform = 0, Device = 1 };

    static constexpr std::string_view EUCountry =
        "gr|nl|dk|de|lv|ro|lu|lt|mt|be|bg|se|es|sk|is|no|si|ie|ee|gb|at|it|cz|hr|cy|pt|pl|fr|fi|hu|li";
    static constexpr const char* kLoginTypeKey = "LoginType";

    // Scene data.
    engine::Ref<engine::GameObject> i_objLoadingUI;
    engine::Ref<engine::GameObject> i_objLoadingText;
    engine::Ref<LoadData> i_objLoadData;
    engine::Ref<engine::GameObject> i_objHiddenObjectContainer;
    engine::Ref<engine::GameObject> i_objTermsOfUser;
    // The consent popup of a first start in the EU; BootSetup's openConsent,
    // when set, is asked instead.
    engine::Ref<GDPR> i_objGDPR;
    // The scene's language start-up, which runs one frame after the scene
    // starts; should it not have run by the load step, the step runs it.
    engine::Ref<LocalizeInitializer> i_objLocalize;

    // What the screen shows: the version, the tip and the bar (0 to 1).
    std::string i_txtVersion;
    std::string tipText;
    float sliderLoading = 0.0f;

    bool m_bShowLoadingAnimation = false;
    StepOfLoading stepOfLoading = StepOfLoading::Start;
    float fillAmountOfFillImage = 0.0f;
    bool isFirstAgreed = false;
    bool isSecondAgreed = false;
    LoginType loginType = LoginType::None;

    void StartLoading();
    void Step(TotalStep step);
    bool IsCurrentMccEU() const;
    // Lower-cased, the code is looked for as a part of EUCountry; empty is
    // never in it.
    static bool IsEUCountryCode(std::string_view code);

    void OnFinish_LoadData();
    void OnFinish_ResourcePreload();
    // The privacy-policy page and the publisher's page of the app store.
    void OnClick_ShowGDPRDetails();
    void OnClick_QuellonCallshop();
    void OnClick_FirstAgree();
    void OnClick_SecondAgree();
    void MoreGameCloseProcess() { Step(TotalStep::Login); }
    void OnClick_MoreGameOpen() {}
    void StartLobby();

    // The language start-up outside the scene's component (a direct start):
    // picks the language with the device kept on SharedData, then tells
    // BootSetup's afterLanguageStartUp.
    static void RunLanguageStartUp();

    // The percentage the bar shows now.
    int32_t ShownPercent() const;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine LoadMainScene();
    void OnConsentAnswer(ConfirmPopup::RESULT result);
    void OnLoginAnswer(bool signedIn);
    void OnBillingAnswer(bool connected);
    void AgreeTerms();

    int32_t m_tracedPercent = -1;
};

}  // namespace game
