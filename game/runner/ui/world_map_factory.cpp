/*
 * Builds the whole world-map screen in code: a scrolling list of theme cards, a row of difficulty
 * buttons, the speed-mode switch and the theme info popup. BuildWorldMap creates the objects from
 * the root down and stores references to them in WorldMap_UI, which it returns. Buttons are wired
 * by target component and handler name, with the card or difficulty item passed along as the
 * argument. Creation order matters, since siblings made later are drawn on top, and the popup has
 * to exist before the cards that open it.
 */
#include "game/runner/ui/world_map_factory.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/text/enum_names.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/pattern_type.hpp"
#include "game/ui/popup/ui_parts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;
using ui_parts::MakeFullScreen;
using ui_parts::MakeLabel;
using ui_parts::MakeUi;

// The pitch exceeds the card height by 20, which is the gap between two cards.
constexpr float kCardPitch = 300.0f;
constexpr Vector2 kCardSize{960.0f, 280.0f};
constexpr Vector2 kButtonSize{240.0f, 100.0f};

engine::Ref<engine::Component> As(engine::Component* component) { return engine::Ref<engine::Component>(component); }

// hit decides whether the image catches taps and drags or lets them through to what lies behind.
engine::Image* AddImage(GameObject& go, bool hit) {
    auto* image = go.AddComponent<engine::Image>();
    image->raycastTarget = hit;
    return image;
}

// The handler is given by name, so renaming a method without changing its text here still compiles
// but leaves the button without its handler.
engine::Button* MakeButton(const std::string& name, engine::Transform& parent, Vector2 position, Vector2 size,
                           engine::Component* target, const char* handler, engine::MessageArg arg = {}) {
    GameObject* go = MakeUi(name, parent, position, size);
    return ui_parts::AddButton(*go, As(target), handler, std::move(arg));
}

// A card of the scroll list; index 0 is the bottom one.
ThemeItem_UI* MakeCard(ThemaType theme, size_t index, size_t count, engine::Transform& content, WorldMap_UI& map,
                       ThemeInfoPopup& info) {
    // Positions are measured from the middle of the content: three cards give a bottom of -450 and
    // centres at -300, 0 and 300. The content's height must be the same pitch times count, as
    // BuildWorldMap sets it.
    const float bottom = -0.5f * kCardPitch * static_cast<float>(count);
    const float y = bottom + kCardPitch * (static_cast<float>(index) + 0.5f);
    GameObject* go = MakeUi("Theme_" + engine::EnumName(theme), content, {0.0f, y}, kCardSize);
    auto* card = go->AddComponent<ThemeItem_UI>();
    card->m_themeType = theme;
    // The background takes the drags that scroll the list.
    auto* background = AddImage(*MakeFullScreen("i_themaBG", go->transform()), true);
    card->i_themaBG = engine::Ref<engine::Image>(background);
    card->i_txtLv = engine::Ref<engine::Text>(MakeLabel("i_txtLv", go->transform(), {-330.0f, 90.0f}, {240.0f, 80.0f}));
    // Passed with both buttons, so one handler on the map and one on the popup can tell which card
    // was tapped.
    const engine::Ref<ThemeItem_UI> self(card);
    card->i_btnPlay = engine::Ref<engine::Button>(
        MakeButton("Button_Play", go->transform(), {330.0f, -60.0f}, kButtonSize, &map, "StartGame", self));
    card->i_btnInfo = engine::Ref<engine::Button>(
        MakeButton("Button_Info", go->transform(), {330.0f, 70.0f}, kButtonSize, &info, "Open", self));
    return card;
}

ThemeInfoPopup* MakeInfoPopup(engine::Transform& map) {
    GameObject* go = MakeFullScreen("i_objInfoPopup", map);
    AddImage(*go, true);  // blocks the map under it
    auto* popup = go->AddComponent<ThemeInfoPopup>();
    engine::Transform& at = go->transform();

    popup->i_imgThema =
        engine::Ref<engine::Image>(AddImage(*MakeUi("i_imgThema", at, {0.0f, 400.0f}, {600.0f, 400.0f}), false));
    GameObject* reward = MakeUi("i_txtReward", at, {0.0f, 130.0f}, {600.0f, 80.0f});
    MakeLabel("Text", reward->transform(), {0.0f, 0.0f}, {600.0f, 80.0f});
    // The popup gets the outer object rather than the label, so switching it off hides the text
    // with it.
    popup->i_txtReward = engine::Ref<GameObject>(reward);

    // The holder's place is set from this area's height at every opening.
    GameObject* area = MakeUi("Materials", at, {0.0f, -250.0f}, {900.0f, 600.0f});
    GameObject* holder = MakeUi("i_objMaterialsHolder", area->transform(), {0.0f, 0.0f}, {900.0f, 600.0f});
    auto* holderRect = holder->GetComponent<engine::RectTransform>();
    // Both anchors sit at the bottom centre of the area, so the holder's position is measured from
    // the area's lower edge.
    holderRect->anchorMin = {0.5f, 0.0f};
    holderRect->anchorMax = {0.5f, 0.0f};
    auto* grid = holder->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {160.0f, 160.0f};
    grid->spacing = {20.0f, 20.0f};
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    // Five tiles of 160 with four gaps of 20 take 880, which fits the holder's width of 900.
    grid->constraintCount = 5;
    popup->i_objMaterialsHolder = engine::Ref<engine::RectTransform>(holderRect);

    // The tile template, outside the holder that is emptied at every opening.
    GameObject* tile = MakeUi("i_itemMaterial", at, {0.0f, -700.0f}, {160.0f, 160.0f});
    auto* item = tile->AddComponent<DecoMaterialItem_UI>();
    item->i_img_icon_ = engine::Ref<engine::Image>(AddImage(*MakeFullScreen("i_img_icon_", tile->transform()), false));
    item->i_txt_amount_ =
        engine::Ref<engine::Text>(MakeLabel("i_txt_amount_", tile->transform(), {0.0f, -60.0f}, {160.0f, 40.0f}));
    item->i_objNew =
        engine::Ref<GameObject>(MakeUi("i_objNew", tile->transform(), {-50.0f, 50.0f}, {60.0f, 40.0f}, false));
    item->objBonus =
        engine::Ref<GameObject>(MakeUi("objBonus", tile->transform(), {50.0f, 50.0f}, {60.0f, 40.0f}, false));
    engine::Text* bonus = MakeLabel("txt_amount_bonus", tile->transform(), {50.0f, -60.0f}, {80.0f, 40.0f});
    // The bonus amount starts hidden, like the two badge objects above.
    bonus->gameObject().SetActive(false);
    item->txt_amount_bonus = engine::Ref<engine::Text>(bonus);
    popup->i_itemMaterial = engine::Ref<DecoMaterialItem_UI>(item);

    MakeButton("Button_Close", at, {400.0f, 700.0f}, {160.0f, 120.0f}, popup, "Close");
    return popup;
}

}  // namespace

engine::Ref<WorldMap_UI> BuildWorldMap(engine::Transform& parent, std::span<const ThemaType> themes) {
    // Hidden until opened; its parts wake at the first opening.
    GameObject* root = MakeFullScreen("WorldMap", parent, false);
    AddImage(*root, true);  // nothing under the map takes a tap
    auto* map = root->AddComponent<WorldMap_UI>();
    engine::Transform& at = root->transform();

    GameObject* scrollObject = MakeUi("Scroll", at, {0.0f, 80.0f}, {1000.0f, 1200.0f});
    // Catches drags in the gaps between cards, where no card background would take them.
    AddImage(*scrollObject, true);
    auto* scroll = scrollObject->AddComponent<engine::ScrollRect>();
    // The list scrolls up and down only.
    scroll->horizontal = false;
    GameObject* content = MakeUi("Content", scrollObject->transform(), {0.0f, 0.0f},
                                 {1000.0f, kCardPitch * static_cast<float>(themes.size())});
    scroll->content = engine::Ref<engine::RectTransform>(content->GetComponent<engine::RectTransform>());
    map->i_scrollRect = engine::Ref<engine::ScrollRect>(scroll);

    // The list spans 680 down to -520, so the two markers sit just outside its upper and lower
    // edges, 10 units clear.
    map->i_objUp = engine::Ref<GameObject>(MakeUi("i_objUp", at, {0.0f, 720.0f}, {200.0f, 60.0f}));
    map->i_objDown = engine::Ref<GameObject>(MakeUi("i_objDown", at, {0.0f, -560.0f}, {200.0f, 60.0f}));

    // Built before the cards, whose info buttons open it; drawn last, over the map.
    ThemeInfoPopup* info = MakeInfoPopup(at);
    map->i_objInfoPopup = engine::Ref<ThemeInfoPopup>(info);
    for (size_t i = 0; i < themes.size(); ++i) {
        // Cards are stored in the order of themes, so an index into i_themeItems matches the
        // caller's span, with the first theme at the bottom of the list.
        map->i_themeItems.emplace_back(MakeCard(themes[i], i, themes.size(), content->transform(), *map, *info));
    }

    // Centres the row around x = 0: three difficulties start at -260 and land on -260, 0 and 260.
    // The step of 260 leaves 20 between buttons 240 wide.
    const float left = -130.0f * static_cast<float>(kWorldMapDifficulties.size() - 1);
    for (size_t i = 0; i < kWorldMapDifficulties.size(); ++i) {
        const PatternType type = kWorldMapDifficulties[i];
        GameObject* go = MakeUi("Pattern_" + engine::EnumName(type), at,
                                {left + 260.0f * static_cast<float>(i), -700.0f}, kButtonSize);
        auto* item = go->AddComponent<PatternItem_UI>();
        item->m_patternType = type;
        engine::Button* button = ui_parts::AddButton(*go, As(map), "SelectPatttern", engine::Ref<PatternItem_UI>(item));
        // The item shares the image that the button already uses as its target graphic, so no
        // second one is added.
        item->i_imgBtn = engine::Ref<engine::Image>(button->targetGraphic.As<engine::Image>());
        map->i_patternItems.emplace_back(item);
    }
    // Both strips occupy the same place, between the lower scroll marker and the difficulty
    // buttons.
    map->i_effectNormal = engine::Ref<GameObject>(MakeUi("i_effectNormal", at, {0.0f, -610.0f}, {1000.0f, 40.0f}));
    map->i_effectHard = engine::Ref<GameObject>(MakeUi("i_effectHard", at, {0.0f, -610.0f}, {1000.0f, 40.0f}));

    engine::Button* speed =
        MakeButton("Button_SpeedMode", at, {0.0f, -850.0f}, {400.0f, 100.0f}, map, "ToggleSpeedMode");
    // The order fixes the indices in i_speedModeItems: 0 is the off face, 1 the on face.
    for (const char* name : {"SpeedMode_Off", "SpeedMode_On"}) {
        GameObject* face = MakeUi(name, speed->transform(), {0.0f, 0.0f}, {400.0f, 100.0f});
        // The faces cover the whole button, so they must not catch the tap meant for it.
        AddImage(*face, false);
        map->i_speedModeItems.emplace_back(face);
    }
    MakeButton("Button_Close", at, {440.0f, 860.0f}, {160.0f, 120.0f}, map, "Close");

    // The popup over everything else on the map.
    info->transform().SetAsLastSibling();
    return engine::Ref<WorldMap_UI>(map);
}

}  // namespace game
