#include "game/runner/ui/run_panels_factory.hpp"

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/text/number.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/ui/popup/popup_animation.hpp"
#include "game/ui/popup/ui_parts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
using ui_parts::MakeFullScreen;
using ui_parts::MakeLabel;
using ui_parts::MakeUi;

template <class T>
engine::Ref<engine::Component> Target(T* component) {
    return engine::Ref<engine::Component>(component);
}

engine::Ref<engine::Text> Label(const std::string& name, engine::Transform& parent, Vector2 position) {
    return engine::Ref<engine::Text>(MakeLabel(name, parent, position, {400.0f, 80.0f}));
}

engine::Ref<engine::Image> Picture(const std::string& name, engine::Transform& parent, Vector2 position, Vector2 size,
                                   bool active = true) {
    auto* image = MakeUi(name, parent, position, size, active)->AddComponent<engine::Image>();
    image->raycastTarget = false;
    return engine::Ref<engine::Image>(image);
}

engine::Button* MakeButton(const std::string& name, engine::Transform& parent, Vector2 position, Vector2 size,
                           const engine::Ref<engine::Component>& target, const char* handler) {
    return ui_parts::AddButton(*MakeUi(name, parent, position, size), target, handler);
}

// A popup's "Hide" motion: shown by default, "Hide" ends in the hidden pose.
void AddHideMotion(GameObject& popup, float seconds) {
    auto* animator = popup.AddComponent<engine::Animator>();
    animator->SetControllerFromJson(
        std::string(R"({"name":"RunPopup","layers":[{"name":"Base","defaultState":"Show","states":[)") +
            R"({"name":"Show","length":0.0},{"name":"Hide","length":)" + engine::FormatFloat(seconds) + "}]}]}",
        popup.Name());
    popup.AddComponent<PopupAnimation>();
}

void BuildItemSlots(InGameItemList& list, engine::Transform& panel, size_t count) {
    GameObject* grid = MakeUi("Grid", panel, {0.0f, 0.0f}, {7.0f * 130.0f, 130.0f});
    auto* layout = grid->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 10.0f;
    list.i_tfmGrid = engine::Ref<engine::Transform>(&grid->transform());
    for (size_t i = 0; i < count; ++i) {
        GameObject* slotObject = MakeUi("InGameItem" + std::to_string(i), grid->transform(), {0, 0}, {120, 120}, false);
        auto* slot = slotObject->AddComponent<InGameItem>();
        slot->i_imgIcon = Picture("i_imgIcon", slotObject->transform(), {0, 0}, {100, 100});
        slot->i_imgDisable = Picture("i_imgDisable", slotObject->transform(), {0, 0}, {100, 100}, false);
        GameObject* frame = MakeUi("GaugeFrame", slotObject->transform(), {0, -55}, {110, 14});
        auto* gauge = Picture("i_imgGauge", frame->transform(), {0, 0}, {110, 14}).Get();
        gauge->type = engine::ImageType::Filled;
        slot->i_imgGauge = engine::Ref<engine::Image>(gauge);
        slot->i_txtRemainCount =
            engine::Ref<engine::Text>(MakeLabel("i_txtRemainCount", slotObject->transform(), {40, 40}, {60, 40}));
    }
}

void BuildStartItems(StartingPointItemList& list) {
    GameObject* root = &list.gameObject();
    GameObject* grid = MakeUi("Grid", root->transform(), {0.0f, 0.0f}, {160.0f, 600.0f});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {140.0f, 140.0f};
    layout->constraint = engine::GridConstraint::FixedColumnCount;
    layout->constraintCount = 1;
    list.i_tfmGrid = engine::Ref<engine::Transform>(&grid->transform());

    // The template stays inactive beside the grid; the list copies it.
    GameObject* templ = MakeUi("StartingPointItem", root->transform(), {0, 0}, {140, 140}, false);
    auto* button = templ->AddComponent<StartingPointItem>();
    button->i_btnUse = engine::Ref<engine::Button>(ui_parts::AddButton(*templ, Target(button), "OnClick_Use"));
    button->i_imgIcon = Picture("i_imgIcon", templ->transform(), {0, 0}, {110, 110});
    button->i_txtCount = engine::Ref<engine::Text>(MakeLabel("i_txtCount", templ->transform(), {40, -50}, {60, 40}));
    list.i_objItem = engine::Ref<GameObject>(templ);
}

void BuildTestPlay(engine::Transform& panel, RunPanels& parts) {
    GameObject* object = MakeUi("TestPlay", panel, {-440.0f, -300.0f}, {180.0f, 700.0f});
    auto* testPlay = object->AddComponent<TestPlay>();
    parts.testPlay = engine::Ref<TestPlay>(testPlay);
    const char* handlers[] = {"GetRide", "GetItem",   "GetMysteryBox",     "Get2X",
                              "GetCoin", "GetLetter", "GetWeeklyEventItem"};
    float y = 300.0f;
    for (const char* handler : handlers) {
        MakeButton(std::string("Button_") + handler, object->transform(), {0.0f, y}, {170.0f, 80.0f}, Target(testPlay),
                   handler);
        y -= 95.0f;
    }
}

engine::Ref<Running> BuildRunning(engine::Transform& canvas, const RunPanelOptions& options, RunPanels& parts) {
    GameObject* holder = MakeFullScreen("Running", canvas);
    auto* running = holder->AddComponent<Running>();
    GameObject* panel = MakeFullScreen("i_objRunningUI", holder->transform(), false);
    running->i_objRunningUI = engine::Ref<GameObject>(panel);
    engine::Transform& body = panel->transform();

    GameObject* portraits = MakeUi("i_characterImgHolder", body, {-440.0f, 860.0f}, {120.0f, 120.0f});
    for (int id = 0; id < kPortraitCount; ++id) {
        Picture("Portrait" + std::to_string(id), portraits->transform(), {0, 0}, {120, 120}, false);
    }
    running->i_characterImgHolder = engine::Ref<engine::Transform>(&portraits->transform());
    running->i_txtScore = Label("i_txtScore", body, {0.0f, 880.0f});
    running->i_imgNewRecord = Picture("i_imgNewRecord", body, {220.0f, 880.0f}, {80.0f, 80.0f}, false);
    running->i_txtCoin = Label("i_txtCoin", body, {-300.0f, 780.0f});
    running->i_txtMaterial = Label("i_txtMaterial", body, {0.0f, 780.0f});
    running->i_txtEventBox = Label("i_txtEventBox", body, {300.0f, 780.0f});
    parts.pauseButton = engine::Ref<engine::Button>(
        MakeButton("Button_Pause", body, {440.0f, 860.0f}, {140.0f, 140.0f}, Target(running), "OnClick_Pause"));

    // The slots and the start-item buttons work from the run's start, while
    // the panel is still hidden for the opening: they sit beside it.
    engine::Transform& always = holder->transform();
    GameObject* itemsObject = MakeUi("InGameItemList", always, {0.0f, 650.0f}, {940.0f, 130.0f});
    auto* items = itemsObject->AddComponent<InGameItemList>();
    BuildItemSlots(*items, itemsObject->transform(), options.itemSlots);
    running->i_objInGameItemList = engine::Ref<InGameItemList>(items);

    GameObject* startObject = MakeUi("StartingPointItemList", always, {-460.0f, 0.0f}, {160.0f, 600.0f});
    auto* startItems = startObject->AddComponent<StartingPointItemList>();
    BuildStartItems(*startItems);
    running->i_objStartingPointItemList = engine::Ref<StartingPointItemList>(startItems);

    if (options.testPlay) BuildTestPlay(body, parts);

    parts.items = engine::Ref<InGameItemList>(items);
    parts.startItems = engine::Ref<StartingPointItemList>(startItems);
    return engine::Ref<Running>(running);
}

engine::Ref<Countdown> BuildCountdown(engine::Transform& canvas) {
    GameObject* holder = MakeFullScreen("Countdown", canvas);
    auto* countdown = holder->AddComponent<Countdown>();
    GameObject* visual = MakeFullScreen("i_objCountdown", holder->transform(), false);
    countdown->i_objCountdown = engine::Ref<GameObject>(visual);
    countdown->i_imgRemainTime = Picture("i_imgRemainTime", visual->transform(), {0, 0}, {300, 300});
    countdown->i_asprDigit = {"Sprite/InGame/Countdown_1", "Sprite/InGame/Countdown_2", "Sprite/InGame/Countdown_3"};
    return engine::Ref<Countdown>(countdown);
}

engine::Ref<Pause> BuildPause(engine::Transform& canvas, const RunPanelOptions& options, RunPanels& parts) {
    GameObject* holder = MakeFullScreen("Pause", canvas);
    auto* pause = holder->AddComponent<Pause>();
    GameObject* panel = MakeFullScreen("i_objPauseUI", holder->transform(), false);
    // The panel takes every tap, so nothing of the HUD below is hit.
    panel->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    AddHideMotion(*panel, options.hideSeconds);
    pause->i_objPauseUI = engine::Ref<GameObject>(panel);
    GameObject* frame = MakeUi("Frame", panel->transform(), {0.0f, 0.0f}, {800.0f, 900.0f});
    frame->AddComponent<engine::Image>()->raycastTarget = false;
    engine::Transform& body = frame->transform();
    pause->i_txtTitle = Label("i_txtTitle", body, {0.0f, 380.0f});
    pause->i_txtTitle->text = "PAUSE";

    GameObject* gaugeObject = MakeUi("MissionGauge", body, {0.0f, 150.0f}, {600.0f, 160.0f});
    auto* gauge = gaugeObject->AddComponent<MissionGauge>();
    gauge->i_txtRatio = Label("i_txtRatio", gaugeObject->transform(), {0.0f, 40.0f});
    engine::Image* fill = Picture("i_imgGauge", gaugeObject->transform(), {0.0f, -20.0f}, {560.0f, 30.0f}).Get();
    fill->type = engine::ImageType::Filled;
    gauge->i_imgGauge = engine::Ref<engine::Image>(fill);
    gauge->i_txtReward = Label("i_txtReward", gaugeObject->transform(), {0.0f, -70.0f});
    parts.missionGauge = engine::Ref<MissionGauge>(gauge);

    engine::Button* resume =
        MakeButton("Button_Resume", body, {0.0f, -120.0f}, {400.0f, 130.0f}, Target(pause), "OnClick_Resume");
    pause->i_txtContinue = Label("i_txtContinue", resume->transform(), {0.0f, 0.0f});
    engine::Button* home =
        MakeButton("Button_Home", body, {0.0f, -300.0f}, {400.0f, 130.0f}, Target(pause), "OnClick_Home");
    pause->i_txtExit = Label("i_txtExit", home->transform(), {0.0f, 0.0f});
    parts.resumeButton = engine::Ref<engine::Button>(resume);
    parts.homeButton = engine::Ref<engine::Button>(home);
    return engine::Ref<Pause>(pause);
}

engine::Ref<Continue> BuildContinue(engine::Transform& canvas, const RunPanelOptions& options, RunPanels& parts) {
    GameObject* root = MakeFullScreen("Continue", canvas);
    auto* popup = root->AddComponent<Continue>();
    AddHideMotion(*root, options.hideSeconds);
    engine::Button* blank =
        ui_parts::AddButton(*MakeFullScreen("Button_Blank", root->transform()), Target(popup), "OnClick_Blank");
    blank->targetGraphic->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    parts.blankButton = engine::Ref<engine::Button>(blank);

    GameObject* frame = MakeUi("Frame", root->transform(), {0.0f, 0.0f}, {800.0f, 1000.0f});
    frame->AddComponent<engine::Image>();  // taps on the frame are not taps outside
    engine::Transform& body = frame->transform();
    popup->i_txtRemainTime = Label("i_txtRemainTime", body, {0.0f, 380.0f});
    engine::Button* saveMe =
        MakeButton("Button_SaveMe", body, {0.0f, 60.0f}, {460.0f, 160.0f}, Target(popup), "OnClick_SaveMe");
    popup->i_btnContinue = engine::Ref<engine::Button>(saveMe);
    popup->i_txtSaveMe = Label("i_txtSaveMe", saveMe->transform(), {0.0f, 30.0f});
    popup->i_txtCost = Label("i_txtCost", saveMe->transform(), {0.0f, -40.0f});
    popup->i_objAdLabel = engine::Ref<GameObject>(MakeUi("i_objAdLabel", body, {0.0f, -90.0f}, {400.0f, 60.0f}, false));
    engine::Button* ad = MakeButton("Button_AdRewardVideo", body, {0.0f, -280.0f}, {460.0f, 160.0f}, Target(popup),
                                    "OnClick_AdRewardVideo");
    popup->i_imgAd = Picture("i_imgAd", ad->transform(), {-150.0f, 0.0f}, {100.0f, 100.0f});
    popup->i_txtAdCount = Label("i_txtAdCount", ad->transform(), {0.0f, 30.0f});
    popup->i_txtAdInfo = Label("i_txtAdInfo", ad->transform(), {0.0f, -40.0f});
    parts.saveMeButton = engine::Ref<engine::Button>(saveMe);
    parts.adButton = engine::Ref<engine::Button>(ad);
    return engine::Ref<Continue>(popup);
}

}  // namespace

RunPanels BuildRunPanels(GameUIManager& hub, engine::GameObject& canvas, const RunPanelOptions& options) {
    RunPanels parts;
    engine::Transform& layer = canvas.transform();
    parts.running = BuildRunning(layer, options, parts);
    parts.countdown = BuildCountdown(layer);
    parts.pause = BuildPause(layer, options, parts);
    parts.continuePopup = BuildContinue(layer, options, parts);

    if (InGameItemList* items = parts.items.Get(); items && items->SlotCount() < kItemSlotIds.size()) {
        engine::Log::Error("InGame: the item grid has " + std::to_string(items->SlotCount()) + " slots for " +
                           std::to_string(kItemSlotIds.size()) + " items that can run at once");
    }

    Running* running = parts.running.Get();
    hub.i_objRunningUI = engine::Ref<IRunningUI>(running, running);
    Continue* popup = parts.continuePopup.Get();
    hub.i_objContinue = engine::Ref<IContinueUI>(popup, popup);
    Pause* pause = parts.pause.Get();
    hub.i_objPauseUI = engine::Ref<IPauseUI>(pause, pause);
    Countdown* countdown = parts.countdown.Get();
    hub.i_objCountdown = engine::Ref<ICountdownUI>(countdown, countdown);
    return parts;
}

}  // namespace game
