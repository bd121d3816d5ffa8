/*
 * Builds the run's panels as object trees under one canvas and connects them to the hub.
 * BuildRunPanels calls one builder per panel; each creates the objects, adds the panel's component
 * and stores references to the children in its fields. Parts that start hidden are created
 * inactive, mostly below a holder that carries the component. Buttons are tied to a component and
 * a handler name. References that callers need are also collected in a RunPanels, which the nested
 * builders fill as they go. The hub's fields are set last, when the panels exist.
 */
#include "game/runner/ui/run_panels_factory.hpp"

#include <initializer_list>
#include <string>
#include <utility>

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

// Turns a pointer to a concrete component into the general reference that AddButton takes as the
// receiver of a tap.
template <class T>
engine::Ref<engine::Component> Target(T* component) {
    return engine::Ref<engine::Component>(component);
}

// The box is fixed at 400 by 80; texts that need another size call MakeLabel directly.
engine::Ref<engine::Text> Label(const std::string& name, engine::Transform& parent, Vector2 position) {
    return engine::Ref<engine::Text>(MakeLabel(name, parent, position, {400.0f, 80.0f}));
}

// Pictures take no taps, so an icon placed on a button, such as i_imgAd, does not keep the tap
// from the button under it.
engine::Ref<engine::Image> Picture(const std::string& name, engine::Transform& parent, Vector2 position, Vector2 size,
                                   bool active = true) {
    auto* image = MakeUi(name, parent, position, size, active)->AddComponent<engine::Image>();
    image->raycastTarget = false;
    return engine::Ref<engine::Image>(image);
}

// A gauge bar: filled from the left by its fill amount.
engine::Image* Bar(const std::string& name, engine::Transform& parent, Vector2 position, Vector2 size) {
    // Built on Picture, so a bar takes no taps either. The fill amount is not set here: callers
    // that need an empty bar at the start set it to 0 themselves.
    engine::Image* bar = Picture(name, parent, position, size).Get();
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    return bar;
}

// The handler is a plain string, so the compiler does not check it against the target's methods.
// Renaming a handler means changing its string here too.
engine::Button* MakeButton(const std::string& name, engine::Transform& parent, Vector2 position, Vector2 size,
                           const engine::Ref<engine::Component>& target, const char* handler) {
    return ui_parts::AddButton(*MakeUi(name, parent, position, size), target, handler);
}

// A popup's "Hide" motion: shown by default, "Hide" ends in the hidden pose.
void AddHideMotion(GameObject& popup, float seconds) {
    // The controller is written as JSON with two states. "Show" is the default and has length 0,
    // so the popup rests in it; "Hide" lasts the given seconds, 0.25 with the default options.
    // PopupAnimation is added last, when the animator and its states are in place.
    auto* animator = popup.AddComponent<engine::Animator>();
    animator->SetControllerFromJson(
        std::string(R"({"name":"RunPopup","layers":[{"name":"Base","defaultState":"Show","states":[)") +
            R"({"name":"Show","length":0.0},{"name":"Hide","length":)" + engine::FormatFloat(seconds) + "}]}]}",
        popup.Name());
    popup.AddComponent<PopupAnimation>();
}

// An animator whose states are placeholders of the given lengths; the first is the default.
engine::Animator* AddStates(GameObject& object, const std::string& name,
                            std::initializer_list<std::pair<const char*, float>> states) {
    // Names go into the JSON unescaped, so they must hold no quotes or backslashes. The list needs
    // at least one entry, because the default state is read from its first element.
    std::string list;
    for (const auto& [state, length] : states) {
        // The comma goes before each entry but the first: Idle and HP_Awake become two objects
        // with one comma between them and none at the end.
        if (!list.empty()) list += ",";
        list += std::string(R"({"name":")") + state + R"(","length":)" + engine::FormatFloat(length) + "}";
    }
    auto* animator = object.AddComponent<engine::Animator>();
    animator->SetControllerFromJson(std::string(R"({"name":")") + name +
                                        R"(","layers":[{"name":"Base","defaultState":")" + states.begin()->first +
                                        R"(","states":[)" + list + "]}]}",
                                    object.Name());
    return animator;
}

// The component sits on the holder and only the panel below it starts inactive, so the bonus
// display can be hidden and shown without switching off the ScoreBonus object itself.
void BuildScoreBonus(engine::Transform& body, RunPanels& parts) {
    GameObject* holder = MakeUi("ScoreBonus", body, {0.0f, 560.0f}, {600.0f, 120.0f});
    auto* bonus = holder->AddComponent<ScoreBonus>();
    GameObject* panel = MakeUi("i_objScoreBonusUI", holder->transform(), {0.0f, 0.0f}, {600.0f, 120.0f}, false);
    bonus->i_objScoreBonusUI = engine::Ref<GameObject>(panel);
    bonus->i_imgRewardItem = Picture("i_imgRewardItem", panel->transform(), {-240.0f, 0.0f}, {100.0f, 100.0f});
    engine::Image* gauge = Bar("i_imgRewardGauge", panel->transform(), {40.0f, 0.0f}, {400.0f, 30.0f});
    // Starts empty, so no progress shows before the first update of the gauge.
    gauge->SetFillAmount(0.0f);
    bonus->i_imgRewardGauge = engine::Ref<engine::Image>(gauge);
    bonus->i_txtRewardCnt =
        engine::Ref<engine::Text>(MakeLabel("i_txtRewardCnt", panel->transform(), {-180.0f, -30.0f}, {80.0f, 40.0f}));
    bonus->sprCoin = "Sprite/InGame/ScoreBonus_Coin";
    bonus->sprDia = "Sprite/InGame/ScoreBonus_Dia";
    bonus->sprMat = "Sprite/InGame/ScoreBonus_Material";
    parts.scoreBonus = engine::Ref<ScoreBonus>(bonus);
}

void BuildHighScore(engine::Transform& body, RunPanels& parts) {
    GameObject* object = MakeUi("HighScore", body, {0.0f, 925.0f}, {42.0f, 60.0f});
    auto* label = object->AddComponent<HighScore>();
    // The component is given the rect of its own object. The text is a child of that object, so
    // moving the rect carries the target score along.
    label->i_rtfmHighScore = engine::Ref<engine::RectTransform>(object->GetComponent<engine::RectTransform>());
    label->i_txtTargetScore =
        engine::Ref<engine::Text>(MakeLabel("i_txtTargetScore", object->transform(), {0.0f, 0.0f}, {400.0f, 60.0f}));
    parts.highScore = engine::Ref<HighScore>(label);
}

void BuildBossHp(engine::Transform& body, const RunPanelOptions& options, RunPanels& parts) {
    // Here the component is on the inactive object itself, unlike ScoreBonus with its active
    // holder. The whole display, component included, stays off until this object is activated.
    GameObject* object = MakeUi("BossHP", body, {0.0f, 460.0f}, {240.0f, 100.0f}, false);
    auto* hp = object->AddComponent<BossHP>();
    // Idle comes first and so is the default state. The other two are placeholders with a length,
    // which gives code that plays them a duration to run through.
    hp->i_HpBarAnimatior = engine::Ref<engine::Animator>(
        AddStates(*object, "BossHpBar", {{"Idle", 0.0f}, {"HP_PotatoTimer", 1.0f}, {"HP_PotatoDamaged", 0.5f}}));
    engine::Image* gauge = Bar("i_imgBattleGaugeBar", object->transform(), {0.0f, 0.0f}, {220.0f, 24.0f});
    gauge->SetFillAmount(0.0f);
    hp->i_imgBattleGaugeBar = engine::Ref<engine::Image>(gauge);
    GameObject* holder = MakeUi("i_holderHp", object->transform(), {0.0f, 40.0f}, {200.0f, 40.0f});
    auto* grid = holder->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {40.0f, 40.0f};
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    // Ten pips fill a row and further ones wrap: a boss with 12 hit points gets a row of ten and a
    // row of two.
    grid->constraintCount = 10;
    hp->i_holderHp = engine::Ref<engine::Transform>(&holder->transform());
    // The pip template stays inactive beside the holder; Init copies it.
    GameObject* pip = MakeUi("i_objHp", object->transform(), {0.0f, 40.0f}, {40.0f, 40.0f}, false);
    pip->AddComponent<engine::Image>()->raycastTarget = false;
    // The animator belongs to the template, so the states are set up once here and not for each
    // copy. The length of HP_Destroyed comes from the options, the other lengths are fixed.
    AddStates(
        *pip, "BossHpPip",
        {{"Idle", 0.0f}, {"HP_Awake", 0.25f}, {"HP_Damaged", 0.25f}, {"HP_Destroyed", options.pipDestroyedSeconds}});
    hp->i_objHp = engine::Ref<GameObject>(pip);
    parts.bossHp = engine::Ref<BossHP>(hp);
}

// Placed as a scene would place them; nothing of the run drives them.
void BuildIdleGauges(engine::Transform& body, RunPanels& parts) {
    // Three separate gauges, each on an inactive object that also carries its component. The
    // references still go into RunPanels, so callers can reach them while they are hidden.
    GameObject* booster = MakeUi("BoosterGauge", body, {380.0f, 560.0f}, {200.0f, 200.0f}, false);
    auto* gauge = booster->AddComponent<BoosterGauge>();
    gauge->i_imgScoreBoosterGaugeBar = Picture("i_imgScoreBoosterGaugeBar", booster->transform(), {-60, 0}, {50, 50});
    gauge->i_imgMegaHeadStartGaugeBar = Picture("i_imgMegaHeadStartGaugeBar", booster->transform(), {0, 0}, {50, 50});
    gauge->i_imgRideTimeBoosterGaugeBar =
        Picture("i_imgRideTimeBoosterGaugeBar", booster->transform(), {60, 0}, {50, 50});
    parts.boosterGauge = engine::Ref<BoosterGauge>(gauge);

    GameObject* friendObject = MakeUi("FriendHPGauge", body, {-380.0f, 560.0f}, {200.0f, 30.0f}, false);
    auto* friendGauge = friendObject->AddComponent<FriendHPGauge>();
    engine::Image* bar = Bar("i_imgGaugeBar", friendObject->transform(), {0, 0}, {200, 30});
    friendGauge->i_imgGaugeBar = engine::Ref<engine::Image>(bar);
    parts.friendHpGauge = engine::Ref<FriendHPGauge>(friendGauge);

    GameObject* needleObject = MakeUi("RunningGauge", body, {0.0f, -700.0f}, {600.0f, 300.0f}, false);
    auto* needle = needleObject->AddComponent<RunningGauge_UI>();
    needle->text_round_ =
        engine::Ref<engine::Text>(MakeLabel("text_round_", needleObject->transform(), {0, -100}, {200, 60}));
    // Places one point and one angle per range bound. A bound of 0 gives x = -250 and 90 degrees,
    // 0.5 gives x = 0 and 0 degrees, and 1 gives x = 250 and -90 degrees. Both lists grow in the
    // same pass, so entry k of path_objs_ and entry k of angles_ belong to the same bound.
    for (size_t k = 0; k < RunningGauge_UI::kRangeBounds.size(); ++k) {
        const float x = -250.0f + 500.0f * RunningGauge_UI::kRangeBounds[k];
        GameObject* point = MakeUi("Path" + std::to_string(k), needleObject->transform(), {x, 0.0f}, {1.0f, 1.0f});
        needle->path_objs_.emplace_back(&point->transform());
        needle->angles_.push_back(90.0f - 180.0f * RunningGauge_UI::kRangeBounds[k]);
    }
    needle->pointer_ =
        engine::Ref<engine::Transform>(&MakeUi("pointer_", needleObject->transform(), {0, 0}, {20, 120})->transform());
    needleObject->AddComponent<RunningGaugeIcon_UI>();
    parts.runningGauge = engine::Ref<RunningGauge_UI>(needle);
}

// The component is on the holder, while the banner and the screen tint are two inactive children
// that can be switched separately. This lets the tint stay on for a battle after the banner has
// gone.
engine::Ref<BossWarning> BuildBossWarning(engine::Transform& canvas, const RunPanelOptions& options) {
    GameObject* holder = MakeFullScreen("BossWarning", canvas);
    auto* warning = holder->AddComponent<BossWarning>();
    // Neither part takes a tap: the run goes on under them.
    GameObject* effect = MakeFullScreen("i_objBossScreenEffectUI", holder->transform(), false);
    auto* tint = effect->AddComponent<engine::Image>();
    // The low alpha of 0.15 keeps the run visible through a tint that covers the whole screen.
    tint->color = engine::Color(1.0f, 0.0f, 0.0f, 0.15f);
    tint->raycastTarget = false;
    GameObject* panel = MakeUi("i_objBossWarningUI", holder->transform(), {0.0f, 300.0f}, {900.0f, 300.0f}, false);
    auto* banner = panel->AddComponent<engine::Image>();
    banner->raycastTarget = false;
    // A see-through red band until it has art: the boss stays in sight under it.
    banner->color = engine::Color(0.9f, 0.1f, 0.1f, 0.35f);
    // The state takes its name from BossWarning's own constant, so the clip the component knows
    // and the state built here cannot drift apart. Idle is the default, so the warning does not
    // start by itself when the panel becomes active.
    AddStates(*panel, "BossWarning", {{"Idle", 0.0f}, {BossWarning::kWarningClip, options.bossWarningSeconds}});
    auto* motion = panel->AddComponent<PopupAnimation>();
    warning->i_objBossWarningUI = engine::Ref<GameObject>(panel);
    warning->i_objBossScreenEffectUI = engine::Ref<GameObject>(effect);
    warning->popupAnimation = engine::Ref<PopupAnimation>(motion);
    return engine::Ref<BossWarning>(warning);
}

// The list is handed the grid, and the slots are the grid's children. The grid's width is fixed
// for seven slots: seven of 120 with six gaps of 10 take 900 of the 910. A different count does
// not change the width.
void BuildItemSlots(InGameItemList& list, engine::Transform& panel, size_t count) {
    GameObject* grid = MakeUi("Grid", panel, {0.0f, 0.0f}, {7.0f * 130.0f, 130.0f});
    auto* layout = grid->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 10.0f;
    list.i_tfmGrid = engine::Ref<engine::Transform>(&grid->transform());
    for (size_t i = 0; i < count; ++i) {
        // Each slot starts inactive, so an empty list shows nothing.
        GameObject* slotObject = MakeUi("InGameItem" + std::to_string(i), grid->transform(), {0, 0}, {120, 120}, false);
        auto* slot = slotObject->AddComponent<InGameItem>();
        slot->i_imgIcon = Picture("i_imgIcon", slotObject->transform(), {0, 0}, {100, 100});
        // Created after the icon and at the same place and size, so it covers the icon when it is
        // switched on.
        slot->i_imgDisable = Picture("i_imgDisable", slotObject->transform(), {0, 0}, {100, 100}, false);
        GameObject* frame = MakeUi("GaugeFrame", slotObject->transform(), {0, -55}, {110, 14});
        engine::Image* gauge = Bar("i_imgGauge", frame->transform(), {0, 0}, {110, 14});
        slot->i_imgGauge = engine::Ref<engine::Image>(gauge);
        slot->i_txtRemainCount =
            engine::Ref<engine::Text>(MakeLabel("i_txtRemainCount", slotObject->transform(), {40, 40}, {60, 40}));
    }
}

// Builds below the object that already carries the list component; the caller creates that object
// and sets its place.
void BuildStartItems(StartingPointItemList& list) {
    GameObject* root = &list.gameObject();
    GameObject* grid = MakeUi("Grid", root->transform(), {0.0f, 0.0f}, {160.0f, 600.0f});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {140.0f, 140.0f};
    layout->constraint = engine::GridConstraint::FixedColumnCount;
    // One column, so the buttons stack downwards. Four cells of 140 take 560 of the grid's 600,
    // not counting any spacing.
    layout->constraintCount = 1;
    list.i_tfmGrid = engine::Ref<engine::Transform>(&grid->transform());

    // The template stays inactive beside the grid; the list copies it.
    GameObject* templ = MakeUi("StartingPointItem", root->transform(), {0, 0}, {140, 140}, false);
    auto* button = templ->AddComponent<StartingPointItem>();
    // The button is added to the template itself, not to a child, so the tap area, the
    // StartingPointItem and the handler's target are all on one object.
    button->i_btnUse = engine::Ref<engine::Button>(ui_parts::AddButton(*templ, Target(button), "OnClick_Use"));
    button->i_imgIcon = Picture("i_imgIcon", templ->transform(), {0, 0}, {110, 110});
    button->i_txtCount = engine::Ref<engine::Text>(MakeLabel("i_txtCount", templ->transform(), {40, -50}, {60, 40}));
    list.i_objItem = engine::Ref<GameObject>(templ);
}

void BuildTestPlay(engine::Transform& panel, RunPanels& parts) {
    GameObject* object = MakeUi("TestPlay", panel, {-440.0f, -300.0f}, {180.0f, 700.0f});
    auto* testPlay = object->AddComponent<TestPlay>();
    parts.testPlay = engine::Ref<TestPlay>(testPlay);
    // Each entry serves as the handler name and, after "Button_", as the object name. A new entry
    // needs a handler on TestPlay, and renaming one changes the path by which scripts tap it.
    const char* handlers[] = {"GetRide", "GetItem",   "GetMysteryBox",     "Get2X",
                              "GetCoin", "GetLetter", "GetWeeklyEventItem"};
    float y = 300.0f;
    for (const char* handler : handlers) {
        MakeButton(std::string("Button_") + handler, object->transform(), {0.0f, y}, {170.0f, 80.0f}, Target(testPlay),
                   handler);
        // Buttons are 80 high and 95 apart, which leaves gaps of 15. The seven run from y = 300
        // down to 300 - 6 * 95 = -270.
        y -= 95.0f;
    }
}

// Builds the HUD in two groups: what hangs under the panel is hidden with it, what hangs under the
// holder is not. The Running component is on the holder, so it does not go inactive with its
// panel.
engine::Ref<Running> BuildRunning(engine::Transform& canvas, const RunPanelOptions& options, RunPanels& parts) {
    GameObject* holder = MakeFullScreen("Running", canvas);
    auto* running = holder->AddComponent<Running>();
    GameObject* panel = MakeFullScreen("i_objRunningUI", holder->transform(), false);
    running->i_objRunningUI = engine::Ref<GameObject>(panel);
    engine::Transform& body = panel->transform();

    GameObject* portraits = MakeUi("i_characterImgHolder", body, {-440.0f, 860.0f}, {120.0f, 120.0f});
    // All portraits share one place and start inactive, so the one to show has to be switched on.
    // They are created in order of id, from Portrait0 to Portrait7, which makes the child index
    // equal to the id.
    for (int id = 0; id < kPortraitCount; ++id) {
        Picture("Portrait" + std::to_string(id), portraits->transform(), {0, 0}, {120, 120}, false);
    }
    running->i_characterImgHolder = engine::Ref<engine::Transform>(&portraits->transform());
    running->i_txtScore = Label("i_txtScore", body, {0.0f, 855.0f});
    running->i_imgNewRecord = Picture("i_imgNewRecord", body, {220.0f, 855.0f}, {80.0f, 80.0f}, false);
    running->i_txtCoin = Label("i_txtCoin", body, {-300.0f, 770.0f});
    running->i_txtMaterial = Label("i_txtMaterial", body, {0.0f, 770.0f});
    running->i_txtEventBox = Label("i_txtEventBox", body, {300.0f, 770.0f});
    // The button hangs under the panel, so it cannot be tapped during the opening, while its
    // target is the component on the holder.
    parts.pauseButton = engine::Ref<engine::Button>(
        MakeButton("Button_Pause", body, {440.0f, 860.0f}, {140.0f, 140.0f}, Target(running), "OnClick_Pause"));

    // The slots and the start-item buttons work from the run's start, while
    // the panel is still hidden for the opening: they sit beside it.
    engine::Transform& always = holder->transform();
    GameObject* itemsObject = MakeUi("InGameItemList", always, {0.0f, 650.0f}, {940.0f, 130.0f});
    auto* items = itemsObject->AddComponent<InGameItemList>();
    // The slot count comes from the options and may be smaller than the number of items that can
    // run at once; BuildRunPanels checks that at the end.
    BuildItemSlots(*items, itemsObject->transform(), options.itemSlots);
    running->i_objInGameItemList = engine::Ref<InGameItemList>(items);

    GameObject* startObject = MakeUi("StartingPointItemList", always, {-460.0f, 0.0f}, {160.0f, 600.0f});
    auto* startItems = startObject->AddComponent<StartingPointItemList>();
    BuildStartItems(*startItems);
    running->i_objStartingPointItemList = engine::Ref<StartingPointItemList>(startItems);

    // These builders hang their objects under the panel and enter them in parts themselves.
    // Without the testPlay option parts.testPlay stays empty, so its users must test the
    // reference.
    BuildHighScore(body, parts);
    BuildScoreBonus(body, parts);
    BuildBossHp(body, options, parts);
    BuildIdleGauges(body, parts);
    if (options.testPlay) BuildTestPlay(body, parts);

    // The same two lists are already set in Running. They are entered here as well because
    // BuildRunPanels reads parts.items for its slot check.
    parts.items = engine::Ref<InGameItemList>(items);
    parts.startItems = engine::Ref<StartingPointItemList>(startItems);
    return engine::Ref<Running>(running);
}

// Only the visual starts hidden. The component stays on the holder, so it can be called to start a
// countdown while nothing is on screen.
engine::Ref<Countdown> BuildCountdown(engine::Transform& canvas) {
    GameObject* holder = MakeFullScreen("Countdown", canvas);
    auto* countdown = holder->AddComponent<Countdown>();
    GameObject* visual = MakeFullScreen("i_objCountdown", holder->transform(), false);
    countdown->i_objCountdown = engine::Ref<GameObject>(visual);
    countdown->i_imgRemainTime = Picture("i_imgRemainTime", visual->transform(), {0, 0}, {300, 300});
    // Ordered from 1 upwards, so the sprite of digit n is at index n - 1: the 3 that opens the
    // countdown is at index 2.
    countdown->i_asprDigit = {"Sprite/InGame/Countdown_1", "Sprite/InGame/Countdown_2", "Sprite/InGame/Countdown_3"};
    return engine::Ref<Countdown>(countdown);
}

// The popup's panel is a child of the holder with the component, and it carries the dimming image
// and the "Hide" motion. Closing can thus play on the panel and switch it off without touching the
// component's object.
engine::Ref<Pause> BuildPause(engine::Transform& canvas, const RunPanelOptions& options, RunPanels& parts) {
    GameObject* holder = MakeFullScreen("Pause", canvas);
    auto* pause = holder->AddComponent<Pause>();
    GameObject* panel = MakeFullScreen("i_objPauseUI", holder->transform(), false);
    // The panel takes every tap, so nothing of the HUD below is hit.
    panel->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    AddHideMotion(*panel, options.hideSeconds);
    pause->i_objPauseUI = engine::Ref<GameObject>(panel);
    GameObject* frame = MakeUi("Frame", panel->transform(), {0.0f, 0.0f}, {800.0f, 900.0f});
    // The frame lets taps through to the full-screen image behind it, which still keeps them from
    // the HUD.
    frame->AddComponent<engine::Image>()->raycastTarget = false;
    engine::Transform& body = frame->transform();
    pause->i_txtTitle = Label("i_txtTitle", body, {0.0f, 380.0f});
    pause->i_txtTitle->text = "PAUSE";

    GameObject* gaugeObject = MakeUi("MissionGauge", body, {0.0f, 150.0f}, {600.0f, 160.0f});
    auto* gauge = gaugeObject->AddComponent<MissionGauge>();
    gauge->i_txtRatio = Label("i_txtRatio", gaugeObject->transform(), {0.0f, 40.0f});
    engine::Image* fill = Bar("i_imgGauge", gaugeObject->transform(), {0.0f, -20.0f}, {560.0f, 30.0f});
    gauge->i_imgGauge = engine::Ref<engine::Image>(fill);
    gauge->i_txtReward = Label("i_txtReward", gaugeObject->transform(), {0.0f, -70.0f});
    parts.missionGauge = engine::Ref<MissionGauge>(gauge);

    // The text is a child of the button, so its position counts from the button and it moves along
    // with it. The home button below is built the same way.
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

// Unlike Pause, this popup has no separate panel: the component, the "Hide" motion and the content
// all belong to the root, so hiding the root hides the component's object too.
engine::Ref<Continue> BuildContinue(engine::Transform& canvas, const RunPanelOptions& options, RunPanels& parts) {
    GameObject* root = MakeFullScreen("Continue", canvas);
    auto* popup = root->AddComponent<Continue>();
    AddHideMotion(*root, options.hideSeconds);
    // A button over the whole screen for taps beside the frame. It has to be created before Frame,
    // which then lies above it; in the other order it would take the taps meant for the frame's
    // buttons.
    engine::Button* blank =
        ui_parts::AddButton(*MakeFullScreen("Button_Blank", root->transform()), Target(popup), "OnClick_Blank");
    // The button's own graphic doubles as the dark backdrop, so one object both dims the run and
    // takes the tap.
    blank->targetGraphic->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    parts.blankButton = engine::Ref<engine::Button>(blank);

    GameObject* frame = MakeUi("Frame", root->transform(), {0.0f, 0.0f}, {800.0f, 1000.0f});
    frame->AddComponent<engine::Image>();  // taps on the frame are not taps outside
    engine::Transform& body = frame->transform();
    popup->i_txtRemainTime = Label("i_txtRemainTime", body, {0.0f, 380.0f});
    engine::Button* saveMe =
        MakeButton("Button_SaveMe", body, {0.0f, 60.0f}, {460.0f, 160.0f}, Target(popup), "OnClick_SaveMe");
    // The popup keeps its own reference to this button, while the one for the video is stored only
    // in parts.
    popup->i_btnContinue = engine::Ref<engine::Button>(saveMe);
    popup->i_txtSaveMe = Label("i_txtSaveMe", saveMe->transform(), {0.0f, 30.0f});
    popup->i_txtCost = Label("i_txtCost", saveMe->transform(), {0.0f, -40.0f});
    // Starts hidden and hangs under the frame, not under a button, so it can be shown whatever
    // state the buttons are in.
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

// Builds the panels, then connects them. The order matters: later children of the canvas lie above
// earlier ones, so Pause and Continue cover the HUD and can keep taps from it.
RunPanels BuildRunPanels(GameUIManager& hub, engine::GameObject& canvas, const RunPanelOptions& options) {
    RunPanels parts;
    engine::Transform& layer = canvas.transform();
    parts.running = BuildRunning(layer, options, parts);
    parts.bossWarning = BuildBossWarning(layer, options);
    parts.countdown = BuildCountdown(layer);
    parts.pause = BuildPause(layer, options, parts);
    parts.continuePopup = BuildContinue(layer, options, parts);

    // A short grid is reported but does not stop the build. With itemSlots set to 5 the message
    // names 5 slots for 7 items, and the run starts with those five.
    if (InGameItemList* items = parts.items.Get(); items && items->SlotCount() < kItemSlotIds.size()) {
        engine::Log::Error("InGame: the item grid has " + std::to_string(items->SlotCount()) + " slots for " +
                           std::to_string(kItemSlotIds.size()) + " items that can run at once");
    }

    Running* running = parts.running.Get();
    // IRunningUI has no engine base class, so the component is passed along with the interface
    // pointer; both arguments name the same object. The continue popup, the pause popup and the
    // countdown are set the same way, while the boss warning needs no interface.
    hub.i_objRunningUI = engine::Ref<IRunningUI>(running, running);
    hub.i_objBossWarning = parts.bossWarning;
    Continue* popup = parts.continuePopup.Get();
    hub.i_objContinue = engine::Ref<IContinueUI>(popup, popup);
    Pause* pause = parts.pause.Get();
    hub.i_objPauseUI = engine::Ref<IPauseUI>(pause, pause);
    Countdown* countdown = parts.countdown.Get();
    hub.i_objCountdown = engine::Ref<ICountdownUI>(countdown, countdown);
    // The caller gets the references to the concrete types; the hub holds most of the same panels
    // through their interfaces only.
    return parts;
}

}  // namespace game
