#pragma once
// Result: the screen after a credited run. It counts the run as played,
// shows an interstitial first when one is due, plays the treasure box when
// materials were collected, then shows the run: score and best score
// counting up, coins, the material, event-box and score-bonus tiles, the
// hero in the current costume with a speech line by play time, and the
// starter package offer. Its buttons replay, go back to the lobby (also the
// back key), open the store over the screen, watch a video for the
// configured prize or share the result.
//
// The component sits on an object that stays active (its routines need
// that); everything the player sees is under i_objResultUI, hidden while
// closed. Every scene reference may be missing: that part is skipped.
//
// The parts on the screen:
// - Score: score, best score and coins, counted up over 2 s of game time.
// - ResultCharacterModel: a copy of the hero model, scaled by character.
// - DoubleCoinButton: the coin-doubler offer, off while one is owned.
// - Result_Sharing: the scene a shared picture is taken of.
// - Ranking: weekly and friend toggles; nothing fills them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/routine/routine.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/runner/ui/deco_material_item_ui.hpp"
#include "game/runner/ui/run_panels.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

class Item;

class Score : public engine::Behaviour {
public:
    static constexpr float kCountUpSeconds = 2.0f;

    // Scene data.
    engine::Ref<engine::Text> i_txtNowScore;
    engine::Ref<engine::Text> i_txtBestScore;
    engine::Ref<engine::Text> i_txtCoinCount;
    engine::Ref<engine::GameObject> objCoinReward;

    int64_t m_lScore = 0;
    int64_t nowCoin = 0;  // the coins shown

    // The run's score and coins, the best score at once, then the two
    // count-ups.
    void Init();
    // Stops the count-ups and writes the final numbers.
    void ShowScoreImmediately();
    // After the paid coin video: the coins shown tripled at once, with the
    // reward marker.
    void AddADRewardTripleCoin();
    // A new run starts: the count-ups stop.
    void StopEffect();

    // "{0:N0}": thousands separators, no decimals.
    static std::string FormatNumber(int64_t value);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine CountUp(engine::Ref<engine::Text> text, int64_t target);

    engine::Subscription m_startRunning;
};

class ResultCharacterModel : public engine::Behaviour {
public:
    static constexpr const char* kIdle = "Idle";

    engine::Ref<engine::GameObject> m_characterModel;

    // The uniform scale of the result model for a character; none keeps
    // the model's own.
    static std::optional<float> ScaleOf(int32_t characterId);

    void OnPreClose() {}

protected:
    void Awake() override;
    void OnEnable() override;
};

class DoubleCoinButton : public engine::Behaviour {
public:
    engine::Ref<engine::Button> i_btnDoubleCoin;
    engine::Ref<engine::GameObject> i_objDisable;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnAddDoubler(Item& item, int64_t count);
    void Refresh();

    engine::Subscription m_addListener;
};

class Result_Sharing : public engine::Behaviour {
    ENGINE_HANDLERS(Result_Sharing, engine::Behaviour, table) { table.Add("ShareNow", &Result_Sharing::ShareNow); }

public:
    static constexpr const char* kSharePhrase = "SHARE_003";

    engine::Ref<engine::GameObject> sharing_spot_;
    engine::Ref<engine::Transform> model_holder_;
    engine::Ref<engine::GameObject> obj_temp_;
    engine::Ref<engine::GameObject> obj_cameara_;
    engine::Ref<engine::Text> obj_ui_name_;
    engine::Ref<engine::Text> obj_ui_score_;

    // The uniform scale of the shared model for a character.
    static float ScaleOf(int32_t characterId);

    void OnResult(int64_t score);
    void OnClose();
    void ShareNow();

protected:
    void OnDestroy() override { OnClose(); }
};

class Ranking : public engine::Behaviour {
public:
    engine::Ref<engine::ToggleGroup> i_objToggleGroup;
    engine::Ref<engine::Toggle> i_objToggle_Weekly;
    engine::Ref<engine::Toggle> i_objToggle_Friend;

    void Init();
};

class Result : public engine::Behaviour, public IResultUI, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(Result, engine::Behaviour, table) {
        table.Add("OnClick_Play", &Result::OnClick_Play);
        table.Add("OnClick_Barber", &Result::OnClick_Barber);
        table.Add("OnClick_Shop", &Result::OnClick_Shop);
        table.Add("OnClick_AdRewardVideo", &Result::OnClick_AdRewardVideo);
        table.Add("OnClick_BackButton", &Result::OnClick_BackButton);
        table.Add("OpenRunningResult", &Result::OpenRunningResult);
    }

public:
    static constexpr const char* configKey = "AdReward_Result";
    static constexpr const char* kStarterPackageLevelKey = "StarterPackage_Popup_Level";
    static constexpr int32_t kStarterPackageProductId = 151;
    static constexpr const char* kOpenBox = "OpenBox";
    static constexpr const char* kRay = "Fx_Ray";

    // Scene data, in the screen's order.
    engine::Ref<engine::GameObject> i_objResultUI;
    engine::Ref<ResultCharacterModel> i_objResultCharacterModelUI;
    engine::Ref<Score> i_objScore;
    engine::Ref<engine::GameObject> i_objHighScoreEffect;
    engine::Ref<engine::Transform> i_objMaterialsHolder;
    engine::Ref<DecoMaterialItem_UI> i_objMaterial;
    engine::Ref<DecoMaterialItem_UI> i_objEventbox;
    engine::Ref<DecoMaterialItem_UI> i_objScoreBonus;
    engine::Ref<engine::GameObject> i_objSpeedBonus;
    engine::Ref<engine::Text> i_txtSpeech;
    engine::Ref<engine::Image> i_imgExp;
    engine::Ref<engine::Text> i_txtExp;
    engine::Ref<engine::Text> i_txtLevelCnt;
    engine::Ref<engine::Text> i_txtBonus;
    engine::Ref<engine::Button> btnReplay;
    engine::Ref<engine::Button> btnADCoinReward;
    engine::Ref<engine::GameObject> objADCoinOn;
    engine::Ref<engine::GameObject> objADCoinOff;
    engine::Ref<engine::GameObject> i_objMaterialBox;
    engine::Ref<engine::GameObject> i_objRay;
    // The last parsed video prize.
    std::vector<std::string> configValues;

    // ---- the hub's side ----
    void Open() override;
    void CloseForce() override;
    void AddADRewardTripleCoin(int64_t addedCoins) override;
    void DisableCoinAdButton() override;

    void Close();
    void OpenRunningResult();

    // ---- buttons ----
    void OnClick_Play();
    void OnClick_Barber();
    void OnClick_Shop();
    void OnClick_AdRewardVideo();
    void OnClick_BackButton() override { OnClick_Barber(); }
    // The prize video's answer.
    void OnFinishedRewardAd(bool success);

    bool IsShown() const;
    // Whether the box routine is playing (for tests and scripts).
    bool IsPlayingBox() const { return m_bPlayingBox; }

    // The speech key for seconds of play and a character.
    static std::string SpeechKey(float playSeconds, int32_t characterId);
    // "+" and the whole-number part of a percentage, and "%".
    static std::string BonusText(double percent);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OpenResultPopup();
    engine::Routine BoxRoutine();
    void SetSpeech();
    void BuildTiles();
    void OpenStarterPackage();

    bool m_bPlayingBox = false;
    engine::Subscription m_interstitialClosed;
};

}  // namespace game
