/*
 * Drives the lobby's theme map: the cards, difficulty buttons, speed switch and the popup that
 * lists a theme's materials. Opening shows the map, hides the popup and calls
 * WorldMap_UI::UpdateUI, which redraws the screen from SharedData and MyInfo. A difficulty or
 * speed change writes to those stores first and then runs the same refresh, so the widgets keep no
 * second copy of the choice. Starting a run stores the card's theme in SharedData and then calls
 * the installed hook.
 */
#include "game/runner/ui/world_map_ui.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_local.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/text/enum_names.hpp"
#include "game/core/shared_data.hpp"
#include "game/core/util.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/material_data_manager.hpp"
#include "game/data/thema_data_manager.hpp"
#include "game/profile/my_info.hpp"

namespace game {

namespace {

// Empty until SetStartGameAction fills it. StartGame tests it first, because calling an empty
// std::function throws.
struct Hooks {
    std::function<void()> startGame;
};
constinit engine::WorldLocal<Hooks> s_hooks{};

// The list counts as at its top above this position and at its bottom below
// the other one.
constexpr float kTopPosition = 0.95f;
constexpr float kBottomPosition = 0.05f;

std::string ThemeName(ThemaType theme) { return engine::EnumName(theme); }

// Switches only when the state must change.
void SwitchTo(const engine::Ref<engine::GameObject>& object, bool shown) {
    engine::GameObject* go = object.Get();
    if (go && go->ActiveSelf() != shown) go->SetActive(shown);
}

}  // namespace

// ---- ThemeItem_UI ----

void ThemeItem_UI::Awake() {
    // The level is read here and kept in levelLimit; later refreshes compare against it without
    // another table lookup.
    ThemaDataManager::ThemaDataPtr row = ThemaDataManager::Instance().GetThemaDataByThemaType(m_themeType);
    if (!row) {
        levelLimit.reset();
        engine::Log::Error("ThemeItem_UI: theme " + ThemeName(m_themeType) +
                           " has no row in the theme table; its card stays locked");
        if (engine::Text* text = i_txtLv.Get()) text->text.clear();
        return;
    }
    levelLimit = row->levelLimit;
    if (engine::Text* text = i_txtLv.Get()) text->text = "Lv. " + std::to_string(row->levelLimit);
}

void ThemeItem_UI::UpdateUI() {
    engine::Button* play = i_btnPlay.Get();
    if (!play) return;
    // An empty levelLimit short-circuits to false, so it is never dereferenced. With a limit of 5,
    // level 4 hides the button and level 5 shows it.
    const bool open = levelLimit && MyInfo::Instance().CurrentLevel() >= *levelLimit;
    play->gameObject().SetActive(open);
}

// ---- PatternItem_UI ----

void PatternItem_UI::UpdateUI(bool isSelect) {
    if (engine::Image* image = i_imgBtn.Get()) image->color = isSelect ? engine::Color::White() : colorDeselect;
}

// ---- ThemeInfoPopup ----

void ThemeInfoPopup::Awake() {
    // The template only serves as a source for copies and stays hidden itself; SetMaterialView
    // switches each copy on.
    if (DecoMaterialItem_UI* item = i_itemMaterial.Get()) item->gameObject().SetActive(false);
    engine::Text* caption = i_txtReward ? i_txtReward->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (caption) caption->text = LocalizationManager::Instance().GetText("UI", kRewardPhrase);
}

void ThemeInfoPopup::Open(engine::Ref<ThemeItem_UI> themeItem) {
    const ThemeItem_UI* item = themeItem.Get();
    if (!item) {
        engine::Log::Warning("ThemeInfoPopup: no theme card; nothing opened");
        return;
    }
    gameObject().SetActive(true);
    // Set before SetMaterialView, which picks its materials by this field.
    currentThema = item->Theme();
    if (engine::Image* picture = i_imgThema.Get()) {
        const engine::Image* background = item->i_themaBG.Get();
        // Assigned even without a background, so the picture of the previously opened theme does
        // not stay.
        picture->sprite = background ? background->sprite : std::string();
    }
    SetMaterialView();
}

// Rebuilds the tiles for currentThema: places the holder, empties it, then copies the template
// once per material. If the template is missing, the old tiles are still removed first, so none
// from another theme remain.
void ThemeInfoPopup::SetMaterialView() {
    engine::RectTransform* holder = i_objMaterialsHolder.Get();
    if (!holder) {
        engine::Log::Warning("ThemeInfoPopup: no material holder; no tiles shown");
        return;
    }
    if (engine::Transform* parent = holder->transform().Parent()) {
        if (const auto* parentRect = parent->gameObject().GetComponent<engine::RectTransform>()) {
            // Half the parent's height: a parent 600 high puts y at 300, whatever value was there
            // before.
            holder->anchoredPosition.y = parentRect->Rect().height * 0.5f;
        }
    }
    engine::Transform& tiles = holder->transform();
    // Backwards, because each detached child shortens the list: with three tiles the indexes go 2,
    // 1, 0, while counting up would skip one after every removal.
    for (size_t i = tiles.ChildCount(); i-- > 0;) {
        engine::Transform* child = tiles.GetChild(i);
        if (!child) continue;
        engine::GameObject& tile = child->gameObject();
        // Out of the holder at once, so that the new tiles are the only ones.
        child->SetParent(nullptr, false);
        engine::DestroyImmediate(&tile);
    }
    const DecoMaterialItem_UI* source = i_itemMaterial.Get();
    if (!source) {
        engine::Log::Warning("ThemeInfoPopup: no tile template; no tiles shown");
        return;
    }
    for (const MaterialDataManager::MaterialDataPtr& material :
         MaterialDataManager::Instance().GetMaterialsByThema(currentThema)) {
        DecoMaterialItem_UI* tile = engine::Instantiate(*source, &tiles);
        if (!tile) continue;
        tile->gameObject().SetActive(true);
        tile->InitializeOnResult_WorldMap(material);
    }
}

void ThemeInfoPopup::Close() { gameObject().SetActive(false); }

// ---- WorldMap_UI ----

void WorldMap_UI::SetStartGameAction(std::function<void()> action) { s_hooks->startGame = std::move(action); }

void WorldMap_UI::Open(engine::Callback<> onClose) {
    m_actionClose = std::move(onClose);
    Open();
}

void WorldMap_UI::Open() {
    gameObject().SetActive(true);
    if (ThemeInfoPopup* popup = i_objInfoPopup.Get()) popup->Close();
    UpdateUI();
}

void WorldMap_UI::Close() {
    gameObject().SetActive(false);
    // Moved out and cleared before the call, so a callback that opens the map again can store a
    // new one without it being wiped afterwards, and a second Close has nothing left to run.
    engine::Callback<> close = std::move(m_actionClose);
    m_actionClose.Reset();
    close.Invoke();
}

void WorldMap_UI::UpdateUI() {
    for (const engine::Ref<ThemeItem_UI>& item : i_themeItems) {
        if (ThemeItem_UI* card = item.Get()) card->UpdateUI();
    }
    const PatternType selected = SharedData::Instance ? SharedData::Instance->currentPatternType : PatternType::None;
    for (const engine::Ref<PatternItem_UI>& item : i_patternItems) {
        if (PatternItem_UI* button = item.Get()) button->UpdateUI(button->PatternType() == selected);
    }
    const size_t shownSpeedItem = MyInfo::Instance().isSpeedMode() ? 1 : 0;
    for (size_t i = 0; i < i_speedModeItems.size(); ++i)
        SceneObjectTool::SetShown(i_speedModeItems[i], i == shownSpeedItem);
    SceneObjectTool::SetShown(i_effectNormal, selected == PatternType::Easy);
    SceneObjectTool::SetShown(i_effectHard, selected == PatternType::Normal);
    // 0 is the bottom of the list, where the first theme's card sits. Each refresh returns there,
    // including those after a difficulty or speed change.
    if (engine::ScrollRect* scroll = i_scrollRect.Get()) scroll->SetVerticalNormalizedPosition(0.0f);
}

void WorldMap_UI::SelectPatttern(engine::Ref<PatternItem_UI> patternItem) {
    const PatternItem_UI* item = patternItem.Get();
    if (!item) {
        engine::Log::Warning("WorldMap_UI: no difficulty button; the difficulty stays");
        return;
    }
    if (SharedData* shared = SharedData::Instance.Get()) {
        shared->currentPatternType = item->PatternType();
    } else {
        engine::Log::Warning("WorldMap_UI: no SharedData; the difficulty is not kept");
    }
    UpdateUI();
}

void WorldMap_UI::ToggleSpeedMode() {
    MyInfo& info = MyInfo::Instance();
    info.SetSpeedMode(!info.isSpeedMode());
    UpdateUI();
}

void WorldMap_UI::StartGame(engine::Ref<ThemeItem_UI> themeItem) {
    const ThemeItem_UI* item = themeItem.Get();
    if (!item) {
        engine::Log::Warning("WorldMap_UI: no theme card; the run does not start");
        return;
    }
    // Stored ahead of the hook, since the run takes its theme from SharedData once the hook leaves
    // the lobby.
    if (SharedData* shared = SharedData::Instance.Get()) {
        shared->currentThemeType = item->Theme();
    } else {
        engine::Log::Warning("WorldMap_UI: no SharedData; the theme is not kept");
    }
    if (!s_hooks->startGame) {
        engine::Log::Warning("WorldMap_UI: no start-game action installed; the run does not start");
        return;
    }
    // Copied: leaving the lobby may install another action.
    const std::function<void()> start = s_hooks->startGame;
    start();
}

void WorldMap_UI::Update() {
    const engine::ScrollRect* scroll = i_scrollRect.Get();
    if (!scroll) return;
    // 1 is the top and 0 the bottom. At 0 only the up hint shows, at 0.5 both do, at 1 only the
    // down hint.
    const float position = scroll->VerticalNormalizedPosition();
    SwitchTo(i_objUp, position < kTopPosition);
    SwitchTo(i_objDown, position > kBottomPosition);
}

}  // namespace game
