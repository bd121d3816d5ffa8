/*
 * Assembles four popups from game objects and components under a given canvas. Each builder
 * creates an inactive full-screen holder, adds a frame and the popup component, fills the
 * component's references and binds buttons to it. Buttons name their handler by string, so the
 * names used here must match those in the target's ENGINE_HANDLERS table. The language and forum
 * builders then activate the holder once so that Awake runs while the popup still ends up closed;
 * the consent and country builders return it without that step.
 */
#include "game/ui/settings/settings_popup_factory.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "game/ui/popup/ui_parts.hpp"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector2;

using ui_parts::MakeFullScreen;
using ui_parts::MakeUi;

// Wraps the label in a Ref so the result can go straight into a popup's field.
engine::Ref<engine::Text> MakeText(const std::string& name, engine::Transform& parent, Vector2 position,
                                   Vector2 size = {800.0f, 100.0f}) {
    return engine::Ref<engine::Text>(ui_parts::MakeLabel(name, parent, position, size));
}

// The target is the component that receives the tap, and arg is the value handed to its handler;
// handlers without a parameter leave it out. The size is fixed at 320 by 120, whatever the size of
// the parent.
engine::Ref<engine::Button> MakeButton(const std::string& name, engine::Transform& parent, Vector2 position,
                                       const engine::Ref<engine::Component>& target, const char* handler,
                                       engine::MessageArg arg = {}) {
    GameObject* go = MakeUi(name, parent, position, {320.0f, 120.0f});
    return engine::Ref<engine::Button>(ui_parts::AddButton(*go, target, handler, std::move(arg)));
}

// A popup's dimmed background and its frame.
engine::Transform& MakeFrame(GameObject& holder, Vector2 size) {
    holder.AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
    GameObject* frame = MakeUi("Frame", holder.transform(), {0.0f, 0.0f}, size);
    frame->AddComponent<engine::Image>();
    // Content is placed in the frame and not in the holder, so callers take this transform as the
    // parent for all they add.
    return frame->transform();
}

// Language items stand in one column: twelve cells with a gap between them
// fill the holder's height.
constexpr Vector2 kLanguageHolderSize{700.0f, 1200.0f};
// Twelve cells of 96 and the eleven gaps of 4 between them take 1152 + 44 = 1196, which fits the
// holder's 1200. Changing the cell, the gap or the holder means redoing this sum.
constexpr Vector2 kLanguageCell{700.0f, 96.0f};
constexpr float kLanguageGap = 4.0f;

// The language item template: two faces with a label each and a select
// button, all spanning the item so its cell is what a tap finds.
GameObject* MakeLanguageItemTemplate(engine::Transform& parent) {
    // Built inactive so the template itself does not show in the popup; SelectLanguagePopup::SetUI
    // activates each copy.
    GameObject* go = MakeUi("i_objLanguageItem", parent, {0.0f, 0.0f}, kLanguageCell, false);
    auto* item = go->AddComponent<LanguageItem>();
    const engine::Ref<engine::Component> self(item);
    // Gives 680 by 86, which leaves 10 free at the left and right of the centred label and 5 above
    // and below.
    const Vector2 label{kLanguageCell.x - 20.0f, kLanguageCell.y - 10.0f};
    GameObject* enable = MakeFullScreen("i_objEnable", go->transform());
    enable->AddComponent<engine::Image>()->color = engine::Color(1.0f, 0.85f, 0.3f, 1.0f);
    item->i_objEnable = engine::Ref<GameObject>(enable);
    item->i_txtEnable = MakeText("i_txtEnable", enable->transform(), {0, 0}, label);
    // Covers the same area as the other face; LanguageItem::SetState shows one and hides the
    // other.
    GameObject* disable = MakeFullScreen("i_objDisable", go->transform());
    disable->AddComponent<engine::Image>();
    item->i_objDisable = engine::Ref<GameObject>(disable);
    item->i_txtDisable = MakeText("i_txtDisable", disable->transform(), {0, 0}, label);
    // A child of the item and not of a face, so it stays active whichever face is shown.
    ui_parts::AddButton(*MakeFullScreen("Button_Select", go->transform()), self, "OnClick_Select");
    return go;
}

// A vertical scroll panel filling `parent`: the view scrolls a content
// rectangle hung from its top, whose grid stacks one cell per row.
VScrollPanelManager* MakeVScrollPanel(engine::Transform& parent, Vector2 cell) {
    GameObject* view = MakeFullScreen("i_objCountryListPanel", parent);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = MakeUi("Content", view->transform(), {0.0f, 0.0f}, {0.0f, 0.0f});
    auto* contentRect = content->GetComponent<engine::RectTransform>();
    // The anchors span the view's top edge and the pivot is the top centre, so the content is as
    // wide as the view, keeps its top in place and grows downward as it gets taller. With the
    // width stretched this way, the 0 given above adds nothing to it.
    contentRect->anchorMin = {0.0f, 1.0f};
    contentRect->anchorMax = {1.0f, 1.0f};
    contentRect->pivot = {0.5f, 1.0f};
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = cell;
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 1;
    scroll->content = engine::Ref<engine::RectTransform>(contentRect);
    auto* panel = view->AddComponent<VScrollPanelManager>();
    // The panel manager gets the same rectangle as the ScrollRect, so both work on one content.
    panel->ITEM_HOLDER_RECT = engine::Ref<engine::RectTransform>(contentRect);
    panel->GRID = engine::Ref<engine::GridLayoutGroup>(grid);
    return panel;
}

// Serves as the size of the row template and as the grid's cell size, so the two stay equal.
constexpr Vector2 kCountryRowSize{800.0f, 100.0f};

GameObject* MakeCountryRowTemplate(engine::Transform& parent) {
    GameObject* go = MakeUi("i_objCountryItem", parent, {0.0f, 0.0f}, kCountryRowSize, false);
    auto* background = go->AddComponent<engine::Image>();
    auto* item = go->AddComponent<CountryItem>();
    item->i_imgBackground = engine::Ref<engine::Image>(background);
    // The flag is centred at -320 and 120 wide, so it spans -380 to -260. The name, centred at 80
    // and 600 wide, spans -220 to 380, which leaves a gap of 40 and keeps both inside the row's
    // half width of 400.
    auto* flag = MakeUi("i_imgFlag", go->transform(), {-320, 0}, {120, 80})->AddComponent<engine::Image>();
    // The flag lies over the background, which is the button's target graphic, so it must not
    // catch taps itself.
    flag->raycastTarget = false;
    item->i_imgFlag = engine::Ref<engine::Image>(flag);
    item->i_txtCountryName = MakeText("i_txtCountryName", go->transform(), {80, 0}, {600, 90});
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = engine::Ref<engine::Graphic>(background);
    button->AddPersistentListener(engine::Ref<engine::Component>(item), "OnClick");
    return go;
}

}  // namespace

SelectLanguageParts BuildSelectLanguagePopup(engine::Transform& canvas) {
    GameObject* holder = MakeFullScreen("SelectLanguagePopup", canvas, false);
    engine::Transform& body = MakeFrame(*holder, {800.0f, 1400.0f});
    auto* popup = holder->AddComponent<SelectLanguagePopup>();
    const engine::Ref<engine::Component> self(popup);
    GameObject* list = MakeUi("i_objLanguageHolder", body, {0.0f, 0.0f}, kLanguageHolderSize);
    auto* column = list->AddComponent<engine::GridLayoutGroup>();
    column->cellSize = kLanguageCell;
    column->spacing = {0.0f, kLanguageGap};
    column->constraint = engine::GridConstraint::FixedColumnCount;
    column->constraintCount = 1;
    popup->i_objLanguageHolder = engine::Ref<GameObject>(list);
    // The template hangs from the frame, beside the holder, so the grid does not lay it out as a
    // cell.
    popup->i_objLanguageItem = engine::Ref<GameObject>(MakeLanguageItemTemplate(body));

    SelectLanguageParts parts;
    parts.popup = engine::Ref<SelectLanguagePopup>(popup);
    parts.close = MakeButton("Button_Close", body, {320.0f, 640.0f}, self, "OnClick_Close");
    holder->SetActive(true);   // wakes: subscribed to choices
    holder->SetActive(false);  // closed until opened
    return parts;
}

GDPRParts BuildGDPRPopup(engine::Transform& canvas) {
    GameObject* holder = MakeFullScreen("GDPR", canvas, false);
    engine::Transform& body = MakeFrame(*holder, {900.0f, 900.0f});
    auto* popup = holder->AddComponent<GDPR>();
    const engine::Ref<engine::Component> self(popup);
    popup->i_txtTitle = MakeText("i_txtTitle", body, {0.0f, 360.0f});
    popup->i_txtContent = MakeText("i_txtContent", body, {0.0f, 60.0f}, {820.0f, 440.0f});

    GDPRParts parts;
    parts.popup = engine::Ref<GDPR>(popup);
    // The start-up, settings and leave groups share this spot at y -300. SetGDPR_UI and SetQuit_UI
    // switch them so that one is shown at a time.
    GameObject* title = MakeUi("i_objTitleButton", body, {0.0f, -300.0f}, {900.0f, 140.0f});
    parts.titleDisagree = MakeButton("Button_Disagree", title->transform(), {-200, 0}, self, "OnClick_Disagree", 0);
    parts.titleAgree = MakeButton("Button_Agree", title->transform(), {200, 0}, self, "OnClick_Agree");
    popup->i_objTitleButton = engine::Ref<GameObject>(title);
    GameObject* option = MakeUi("i_objOptionButton", body, {0.0f, -300.0f}, {900.0f, 140.0f});
    // With the flag 0 a tap in the settings variant leads to the leave question. The close button
    // below calls the same handler with 1, which closes the popup without asking.
    parts.optionDisagree = MakeButton("Button_Disagree", option->transform(), {-200, 0}, self, "OnClick_Disagree", 0);
    parts.optionAgree = MakeButton("Button_Agree", option->transform(), {200, 0}, self, "OnClick_Agree");
    popup->i_objOptionButton = engine::Ref<GameObject>(option);
    GameObject* close = MakeUi("i_objCloseButton", body, {380.0f, 380.0f}, {120.0f, 120.0f});
    parts.close = MakeButton("Button_Close", close->transform(), {0, 0}, self, "OnClick_Disagree", 1);
    popup->i_objCloseButton = engine::Ref<GameObject>(close);
    GameObject* quit = MakeUi("i_objQuitButton", body, {0.0f, -300.0f}, {900.0f, 140.0f});
    parts.quitNo = MakeButton("Button_No", quit->transform(), {-200, 0}, self, "OnClick_Quit_No");
    parts.quitYes = MakeButton("Button_Yes", quit->transform(), {200, 0}, self, "OnClick_Quit_Yes");
    popup->i_objQuitButton = engine::Ref<GameObject>(quit);
    // Placed in the frame and outside the switched groups, so it stays visible during the leave
    // question too.
    parts.learnMore = MakeButton("Button_LearnMore", body, {0.0f, -160.0f}, self, "OnClick_LearnMore");
    // No wake is needed here as in the language popup: GDPR subscribes to nothing, and Open
    // activates the object.
    holder->SetActive(false);
    return parts;
}

CountryParts BuildCountryPopup(engine::Transform& canvas) {
    GameObject* holder = MakeFullScreen("Country", canvas, false);
    engine::Transform& body = MakeFrame(*holder, {900.0f, 1400.0f});
    auto* popup = holder->AddComponent<Country>();
    const engine::Ref<engine::Component> self(popup);
    // A height of 1200 centred at -60 spans -660 to 540. The player's own country above it is
    // centred at 620, and its flag, 80 high, starts at 580, so the list stays clear of it.
    GameObject* listObject = MakeUi("i_objCountryList", body, {0.0f, -60.0f}, {800.0f, 1200.0f});
    auto* list = listObject->AddComponent<CountryList>();
    VScrollPanelManager* panel = MakeVScrollPanel(listObject->transform(), kCountryRowSize);
    list->i_objCountryListPanel = engine::Ref<VScrollPanelManager>(panel);
    // Kept in the frame and not in the scroll content, so the template does not take up a row of
    // the grid.
    list->i_objCountryItem = engine::Ref<GameObject>(MakeCountryRowTemplate(body));
    popup->i_objCountryList = engine::Ref<CountryList>(list);
    auto* flag = MakeUi("i_imgMyCountryFlag", body, {-300.0f, 620.0f}, {120, 80})->AddComponent<engine::Image>();
    popup->i_imgMyCountryFlag = engine::Ref<engine::Image>(flag);
    popup->i_txtMyCountryName = MakeText("i_txtMyCountryName", body, {60.0f, 620.0f}, {500, 90});

    CountryParts parts;
    parts.popup = engine::Ref<Country>(popup);
    parts.list = engine::Ref<CountryList>(list);
    parts.panel = engine::Ref<VScrollPanelManager>(panel);
    parts.close = MakeButton("Button_Close", body, {380.0f, 640.0f}, self, "OnClick_Close");
    return parts;
}

engine::Ref<NaverCafePopup> BuildNaverCafePopup(engine::Transform& canvas) {
    GameObject* holder = MakeFullScreen("NaverCafePopup", canvas, false);
    engine::Transform& body = MakeFrame(*holder, {800.0f, 600.0f});
    auto* popup = holder->AddComponent<NaverCafePopup>();
    const engine::Ref<engine::Component> self(popup);
    // The button references are dropped: the caller gets only the popup, and the taps reach it
    // through the bindings made here.
    MakeButton("Button_Cafe", body, {0.0f, -100.0f}, self, "OnClickCafeBtn");
    MakeButton("Button_Close", body, {320.0f, 240.0f}, self, "Close");
    // Awake finds m_bOpened false and deactivates the holder again, so no SetActive(false) has to
    // follow as it does in the language builder.
    holder->SetActive(true);  // wakes closed
    return engine::Ref<NaverCafePopup>(popup);
}

}  // namespace game
