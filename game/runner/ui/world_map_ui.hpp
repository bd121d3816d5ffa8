#pragma once
// The world map of themes: the lobby screen a run starts from. Theme cards,
// each locked below its theme's level; difficulty buttons; the speed-mode
// switch; an info popup with the hair materials a theme drops; and the play
// buttons. The map keeps no state of its own: the difficulty and the theme
// go to the run through SharedData, the speed mode is a profile setting.
//
// The lobby stands above the runner, so the map leaves for the run through
// the start-game action the lobby installs (SetStartGameAction). Without one
// the theme is still stored and the missing action is logged.
//
// A card whose theme has no row in the theme table has no level to open at:
// it stays locked (no play button) and says so once, when it is created.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/math/color.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/pattern_type.hpp"
#include "game/core/thema_type.hpp"
#include "game/runner/ui/deco_material_item_ui.hpp"

namespace game {

// One theme card.
class ThemeItem_UI : public engine::Behaviour {
public:
    // Scene data.
    ThemaType m_themeType = ThemaType::None;
    engine::Ref<engine::Button> i_btnPlay;
    engine::Ref<engine::Button> i_btnInfo;
    engine::Ref<engine::Text> i_txtLv;
    engine::Ref<engine::Image> i_themaBG;

    // The theme's level from the theme table; none when the theme has no row.
    std::optional<int32_t> levelLimit;

    ThemaType Theme() const { return m_themeType; }
    // The play button is shown exactly when the player has reached the level.
    void UpdateUI();

protected:
    void Awake() override;
    bool WantsFrameHooks() const override { return false; }
};

// One difficulty button.
class PatternItem_UI : public engine::Behaviour {
public:
    // Scene data.
    game::PatternType m_patternType = game::PatternType::None;
    engine::Ref<engine::Image> i_imgBtn;
    engine::Color colorDeselect{0.5f, 0.5f, 0.5f, 1.0f};

    game::PatternType PatternType() const { return m_patternType; }
    // White when selected, else colorDeselect.
    void UpdateUI(bool isSelect);

protected:
    bool WantsFrameHooks() const override { return false; }
};

// The materials a theme drops.
class ThemeInfoPopup : public engine::Behaviour {
    ENGINE_HANDLERS(ThemeInfoPopup, engine::Behaviour, table) {
        table.Add("Open", &ThemeInfoPopup::Open);
        table.Add("Close", &ThemeInfoPopup::Close);
    }

public:
    static constexpr const char* kRewardPhrase = "REWARD";

    // Scene data. The template must not sit under the holder, which is
    // emptied at every opening.
    engine::Ref<DecoMaterialItem_UI> i_itemMaterial;
    engine::Ref<engine::RectTransform> i_objMaterialsHolder;
    engine::Ref<engine::Image> i_imgThema;
    engine::Ref<engine::GameObject> i_txtReward;

    ThemaType currentThema = ThemaType::None;

    // Shows the popup for the card's theme; a card that is gone opens nothing.
    void Open(engine::Ref<ThemeItem_UI> themeItem);
    void SetMaterialView();
    void Close();

protected:
    void Awake() override;
    bool WantsFrameHooks() const override { return false; }
};

class WorldMap_UI : public engine::Behaviour {
    ENGINE_HANDLERS(WorldMap_UI, engine::Behaviour, table) {
        table.Add("Open", static_cast<void (WorldMap_UI::*)()>(&WorldMap_UI::Open));
        table.Add("Close", &WorldMap_UI::Close);
        table.Add("SelectPatttern", &WorldMap_UI::SelectPatttern);
        table.Add("ToggleSpeedMode", &WorldMap_UI::ToggleSpeedMode);
        table.Add("StartGame", &WorldMap_UI::StartGame);
    }

public:
    // Scene data.
    engine::Ref<engine::GameObject> i_objUp;    // more content above
    engine::Ref<engine::GameObject> i_objDown;  // more content below
    engine::Ref<engine::ScrollRect> i_scrollRect;
    engine::Ref<ThemeInfoPopup> i_objInfoPopup;
    std::vector<engine::Ref<ThemeItem_UI>> i_themeItems;
    std::vector<engine::Ref<PatternItem_UI>> i_patternItems;
    engine::Ref<engine::GameObject> i_effectNormal;  // shown at Easy
    engine::Ref<engine::GameObject> i_effectHard;    // shown at Normal
    // Element 0 shown with speed mode off, element 1 with it on.
    std::vector<engine::Ref<engine::GameObject>> i_speedModeItems;

    // Runs once when the map closes.
    engine::CallbackField<> m_actionClose;

    // Keeps the callback, then opens.
    void Open(engine::Callback<> onClose);
    void Open();
    // Hides the map; runs the kept callback once.
    void Close();
    void UpdateUI();
    void SelectPatttern(engine::Ref<PatternItem_UI> patternItem);
    void ToggleSpeedMode();
    // Stores the card's theme, then leaves for the run through the lobby.
    void StartGame(engine::Ref<ThemeItem_UI> themeItem);

    // The lobby's start-game action. One per world.
    static void SetStartGameAction(std::function<void()> action);

protected:
    // The scroll hints follow the list's position.
    void Update() override;
};

}  // namespace game
