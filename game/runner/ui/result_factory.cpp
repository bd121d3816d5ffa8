/*
 * Builds the result screen's object tree in code and returns its Result component, with the screen
 * left closed. BuildResult makes an outer object for Result and Result_Sharing, then a hidden root
 * under it for what the player sees. The small helpers each make one kind of part, and the caller
 * stores a Ref to it in the field of the component that will use it. Buttons are tied to their
 * targets by handler name, so a target component has to exist before its button is made.
 */
#include "game/runner/ui/result_factory.hpp"

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/text/number.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/runner/game_ui_manager.hpp"
#include "game/ui/popup/ui_parts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
using ui_parts::MakeFullScreen;
using ui_parts::MakeLabel;
using ui_parts::MakeUi;

// Shared by MakeButton and the DoubleCoin holder, so the doubler takes the same slot as the other
// buttons in its row.
constexpr Vector2 kButtonSize{220.0f, 120.0f};

// Turns a pointer to a component class into the general Ref that AddButton takes, so Result,
// Result_Sharing and the hub can all be targets.
engine::Ref<engine::Component> As(engine::Component* component) { return engine::Ref<engine::Component>(component); }

// The handler is looked up as text: it must match a name the target adds in its ENGINE_HANDLERS
// table, such as "OnClick_Play" in Result. Renaming a method there without changing the string
// here still compiles.
engine::Button* MakeButton(const std::string& name, engine::Transform& parent, Vector2 position,
                           engine::Component* target, const char* handler) {
    GameObject* go = MakeUi(name, parent, position, kButtonSize);
    return ui_parts::AddButton(*go, As(target), handler);
}

engine::Ref<engine::Text> Label(const std::string& name, engine::Transform& parent, Vector2 position,
                                Vector2 size = {600.0f, 80.0f}) {
    return engine::Ref<engine::Text>(MakeLabel(name, parent, position, size));
}

// Hidden unless the caller asks otherwise; objADCoinOn is the one marker built visible.
engine::Ref<GameObject> Marker(const std::string& name, engine::Transform& parent, Vector2 position,
                               bool active = false) {
    return engine::Ref<GameObject>(MakeUi(name, parent, position, {120.0f, 60.0f}, active));
}

// An idle state first, then the one the screen plays.
std::string Controller(const char* name, const char* state, float seconds) {
    // For "i_objRay", "Fx_Ray" and 0.5 this gives one layer "Base" that starts in "Idle" (length
    // 0) and also holds "Fx_Ray" (half a second). No transition is written between the two. The
    // names go in unescaped, so a quote or backslash in one would break the JSON.
    return std::string(R"({"name":")") + name + R"(","layers":[{"name":"Base","defaultState":"Idle","states":[)" +
           R"({"name":"Idle","length":0.0},{"name":")" + state + R"(","length":)" + engine::FormatFloat(seconds) +
           "}]}]}";
}

GameObject* AnimatedMarker(const char* name, engine::Transform& parent, const char* state, float seconds) {
    GameObject* go = MakeUi(name, parent, {0.0f, 200.0f}, {600.0f, 600.0f}, false);
    // The image is large and lies over other parts, so it must not take their taps.
    go->AddComponent<engine::Image>()->raycastTarget = false;
    go->AddComponent<engine::Animator>()->SetControllerFromJson(Controller(name, state, seconds), name);
    return go;
}

// A tile template: icon, count, "new" and bonus badges, bonus count.
DecoMaterialItem_UI* MakeTile(const char* name, engine::Transform& parent, Vector2 position) {
    // Built hidden because it serves as a template; its size equals the grid's cell size in
    // BuildResult.
    GameObject* tile = MakeUi(name, parent, position, {160.0f, 160.0f}, false);
    auto* item = tile->AddComponent<DecoMaterialItem_UI>();
    engine::Transform& at = tile->transform();
    auto* icon = MakeFullScreen("i_img_icon_", at)->AddComponent<engine::Image>();
    icon->raycastTarget = false;
    item->i_img_icon_ = engine::Ref<engine::Image>(icon);
    item->i_txt_amount_ = Label("i_txt_amount_", at, {0.0f, -60.0f}, {160.0f, 40.0f});
    item->i_objNew = Marker("i_objNew", at, {-50.0f, 50.0f});
    item->objBonus = Marker("objBonus", at, {50.0f, 50.0f});
    engine::Text* bonus = MakeLabel("txt_amount_bonus", at, {50.0f, -60.0f}, {80.0f, 40.0f});
    // MakeLabel is called directly here, not through Label, to keep the raw pointer needed to hide
    // the text. The bonus count thus starts hidden like the two badges.
    bonus->gameObject().SetActive(false);
    item->txt_amount_bonus = engine::Ref<engine::Text>(bonus);
    return item;
}

void BuildScore(Result& result, engine::Transform& at) {
    GameObject* go = MakeUi("i_objScore", at, {0.0f, 600.0f}, {900.0f, 300.0f});
    auto* score = go->AddComponent<Score>();
    engine::Transform& s = go->transform();
    score->i_txtNowScore = Label("i_txtNowScore", s, {0.0f, 90.0f});
    score->i_txtBestScore = Label("i_txtBestScore", s, {0.0f, 0.0f});
    score->i_txtCoinCount = Label("i_txtCoinCount", s, {0.0f, -90.0f});
    // Same height as the coin count, so the reward marker stands beside it.
    score->objCoinReward = Marker("objCoinReward", s, {360.0f, -90.0f});
    result.i_objScore = engine::Ref<Score>(score);
}

// The component goes on the outer object, while the spot is a hidden child of `at`. BuildResult
// passes the outer transform, so the spot can be shown whether or not the screen's root is active.
void BuildSharing(GameObject& resultObject, engine::Transform& at) {
    auto* sharing = resultObject.AddComponent<Result_Sharing>();
    GameObject* spot = MakeFullScreen("SharingSpot", at, false);
    engine::Transform& s = spot->transform();
    sharing->sharing_spot_ = engine::Ref<GameObject>(spot);
    sharing->model_holder_ =
        engine::Ref<engine::Transform>(&MakeUi("ModelHolder", s, {0.0f, 0.0f}, {0.0f, 0.0f})->transform());
    sharing->obj_cameara_ = engine::Ref<GameObject>(MakeUi("Camera", s, {0.0f, 0.0f}, {0.0f, 0.0f}));
    sharing->obj_ui_name_ = Label("obj_ui_name_", s, {0.0f, -500.0f});
    sharing->obj_ui_score_ = Label("obj_ui_score_", s, {0.0f, -600.0f});
}

}  // namespace

engine::Ref<Result> BuildResult(engine::Transform& canvas, GameUIManager* hub) {
    GameObject* resultObject = MakeFullScreen("Result", canvas);
    auto* result = resultObject->AddComponent<Result>();
    engine::Transform& top = resultObject->transform();

    // Over the HUD, and nothing under it takes a tap. Closed, so that its
    // parts wake at the first opening, when the profile is loaded.
    GameObject* root = MakeFullScreen("i_objResultUI", top, false);
    // Black at 80% opacity. Its raycastTarget must stay on, unlike that of the icons: this image
    // is what stops the taps.
    root->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.8f);
    result->i_objResultUI = engine::Ref<GameObject>(root);
    engine::Transform& at = root->transform();

    GameObject* model = MakeUi("i_objResultCharacterModelUI", at, {-300.0f, 150.0f}, {400.0f, 500.0f});
    result->i_objResultCharacterModelUI =
        engine::Ref<ResultCharacterModel>(model->AddComponent<ResultCharacterModel>());
    BuildScore(*result, at);
    result->i_objHighScoreEffect = Marker("i_objHighScoreEffect", at, {0.0f, 800.0f});
    result->i_txtSpeech = Label("i_txtSpeech", at, {220.0f, 300.0f});
    result->i_txtBonus = Label("i_txtBonus", at, {350.0f, 80.0f}, {200.0f, 60.0f});
    result->i_objSpeedBonus = Marker("i_objSpeedBonus", at, {350.0f, 160.0f});
    auto* exp = MakeUi("i_imgExp", at, {0.0f, 440.0f}, {600.0f, 30.0f})->AddComponent<engine::Image>();
    exp->raycastTarget = false;
    result->i_imgExp = engine::Ref<engine::Image>(exp);
    result->i_txtExp = Label("i_txtExp", at, {0.0f, 400.0f}, {300.0f, 40.0f});
    result->i_txtLevelCnt = Label("i_txtLevelCnt", at, {-350.0f, 440.0f}, {100.0f, 40.0f});

    GameObject* holder = MakeUi("i_objMaterialsHolder", at, {0.0f, -250.0f}, {900.0f, 360.0f});
    // Five columns of 160 with four gaps of 20 take 880 of the holder's 900 units. Two rows take
    // 340 of its 360, so an eleventh tile would start a row that runs past the holder.
    auto* grid = holder->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {160.0f, 160.0f};
    grid->spacing = {20.0f, 20.0f};
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 5;
    result->i_objMaterialsHolder = engine::Ref<engine::Transform>(&holder->transform());
    // The three templates are siblings of the holder, not children, which keeps them out of the
    // grid.
    result->i_objMaterial = engine::Ref<DecoMaterialItem_UI>(MakeTile("i_objMaterial", at, {-300.0f, -950.0f}));
    result->i_objEventbox = engine::Ref<DecoMaterialItem_UI>(MakeTile("i_objEventbox", at, {0.0f, -950.0f}));
    result->i_objScoreBonus = engine::Ref<DecoMaterialItem_UI>(MakeTile("i_objScoreBonus", at, {300.0f, -950.0f}));

    // The buttons in this row are 240 apart and 220 wide, leaving gaps of 20; the next row is 150
    // lower, leaving 30. Result keeps a Ref to the replay button only, as the other three have no
    // field.
    result->btnReplay =
        engine::Ref<engine::Button>(MakeButton("btnReplay", at, {-360.0f, -700.0f}, result, "OnClick_Play"));
    MakeButton("Button_Lobby", at, {-120.0f, -700.0f}, result, "OnClick_Barber");
    MakeButton("Button_Shop", at, {120.0f, -700.0f}, result, "OnClick_Shop");
    MakeButton("Button_AdReward", at, {360.0f, -700.0f}, result, "OnClick_AdRewardVideo");
    // The one button here aimed at the hub. Passing it as a Component needs the full GameUIManager
    // class, hence the include of its header.
    engine::Button* coinAd = MakeButton("btnADCoinReward", at, {-240.0f, -850.0f}, hub, "OnClickADRewardCoin");
    result->btnADCoinReward = engine::Ref<engine::Button>(coinAd);
    result->objADCoinOn = Marker("objADCoinOn", coinAd->transform(), {0.0f, 0.0f}, true);
    result->objADCoinOff = Marker("objADCoinOff", coinAd->transform(), {0.0f, 0.0f});

    // The DoubleCoinButton component sits on a parent of both the button and the disabled marker,
    // so either can be switched off without deactivating the component itself.
    GameObject* doubleCoin = MakeUi("DoubleCoin", at, {0.0f, -850.0f}, kButtonSize);
    auto* doubler = doubleCoin->AddComponent<DoubleCoinButton>();
    // The doubler is sold in the store.
    doubler->i_btnDoubleCoin = engine::Ref<engine::Button>(
        MakeButton("i_btnDoubleCoin", doubleCoin->transform(), {0.0f, 0.0f}, result, "OnClick_Shop"));
    doubler->i_objDisable = Marker("i_objDisable", doubleCoin->transform(), {0.0f, 0.0f});

    BuildSharing(*resultObject, top);
    // Must follow BuildSharing, which adds the Result_Sharing that GetComponent looks up here.
    MakeButton("Button_Share", at, {240.0f, -850.0f}, resultObject->GetComponent<Result_Sharing>(), "ShareNow");

    GameObject* rankingObject = MakeUi("Ranking", at, {0.0f, -520.0f}, {600.0f, 80.0f});
    auto* ranking = rankingObject->AddComponent<Ranking>();
    auto* group = rankingObject->AddComponent<engine::ToggleGroup>();
    ranking->i_objToggleGroup = engine::Ref<engine::ToggleGroup>(group);
    auto makeToggle = [&](const char* name, Vector2 position) {
        GameObject* go = MakeUi(name, rankingObject->transform(), position, {200.0f, 80.0f});
        go->AddComponent<engine::Image>();
        auto* toggle = go->AddComponent<engine::Toggle>();
        // Switched off before joining the group and without a change event, so both toggles enter
        // it unselected and no listener runs during the build.
        toggle->SetIsOnWithoutNotify(false);
        toggle->SetGroup(engine::Ref<engine::ToggleGroup>(group));
        return engine::Ref<engine::Toggle>(toggle);
    };
    ranking->i_objToggle_Weekly = makeToggle("Toggle_Weekly", {-150.0f, 0.0f});
    ranking->i_objToggle_Friend = makeToggle("Toggle_Friend", {150.0f, 0.0f});

    // Over the rest of the screen while they play.
    result->i_objMaterialBox =
        engine::Ref<GameObject>(AnimatedMarker("i_objMaterialBox", at, Result::kOpenBox, kResultBoxSeconds));
    // Made last, so it lies over the box too. The state names come from Result's own constants,
    // which keeps the controller and the code that plays it in step.
    result->i_objRay = engine::Ref<GameObject>(AnimatedMarker("i_objRay", at, Result::kRay, kResultRaySeconds));
    return engine::Ref<Result>(result);
}

}  // namespace game
