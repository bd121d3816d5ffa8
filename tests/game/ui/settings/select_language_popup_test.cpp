/*
 * Covers choosing a language, from the list of items to the restart that applies it. A tap on an
 * item raises a shared event, the popup hears it and asks for confirmation, and OK saves the
 * language and restarts while Cancel leaves everything as it was. The fixture replaces the restart
 * with a counter, so a test can see that it was asked for and go on. Since the event is shared by
 * all popups, the tests also check when the popup stops listening: after a confirmed choice and
 * when it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_manager.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/ui/settings/settings_popup_factory.hpp"
#include "tests/game/ui/settings/settings_fixture.hpp"

namespace {

using game::LanguageItem;
using game::SelectLanguagePopup;

// Serves as the set of languages to register; the order of the items is compared with the store's
// own list, not with this one.
const std::vector<std::string> kLanguages = {
    "Korean", "English",    "Japanese", "ChineseSimplified", "ChineseTraditional", "German", "Italian", "Spanish",
    "French", "Portuguese", "Turkish",  "Russian",
};

class SelectLanguageTest : public settings_test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        game::LocalizationManager& phrases = game::LocalizationManager::Instance();
        for (const std::string& language : kLanguages) {
            // English gets its phrases below but is not added, so the base SetUp must have
            // registered it already.
            if (language != "English") phrases.AddLanguage(language);
            // Each language names itself in its own words.
            phrases.AddTextPhrase(language, "UI", "SETTING_LANGUAGE", "lang:" + language);
            // The popup fills {0} with the language's name, so French gives "Change the language
            // to French?".
            phrases.AddTextPhrase(language, "UI", "SETTING_LANGUAGE_SELECT_CONFIRM", "Change the language to {0}?");
        }
        // A current language other than the base's English shows that the popup reads the setting
        // and does not just enable a default.
        phrases.SetLanguage("German");
        // The hook captures the fixture and is held by the class, not by this popup, so TearDown
        // has to remove it before the fixture is gone.
        SelectLanguagePopup::SetRestartHook([this] { ++restarts; });
        parts = game::BuildSelectLanguagePopup(Canvas());
    }
    void TearDown() override {
        SelectLanguagePopup::SetRestartHook(nullptr);
        SettingsTest::TearDown();
    }

    SelectLanguagePopup& Popup() { return *parts.popup; }
    // Throws when no item matches, which fails the test with the language's name and spares the
    // callers a null check.
    LanguageItem& Item(const std::string& language) {
        for (const auto& item : Popup().Items()) {
            if (item->currentLanguageText == language) return *item;
        }
        throw std::runtime_error("no item for " + language);
    }
    // The fallback text tells "nothing saved" from any real language.
    std::string Stored() { return Store().GetString("SelectLanguage", "<none>"); }

    game::SelectLanguageParts parts;
    int restarts = 0;
};

TEST_F(SelectLanguageTest, OneItemPerLanguageAndOnlyTheCurrentOneEnabled) {
    Popup().Open();
    EXPECT_TRUE(Popup().gameObject().ActiveSelf());
    EXPECT_EQ(Handler().Top(), &Popup());
    // In the store's order.
    const std::vector<std::string> order = game::LocalizationManager::Instance().GetLanguageList();
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(order.size(), kLanguages.size());
    ASSERT_EQ(Popup().Items().size(), order.size());
    std::vector<std::string> enabled;
    for (size_t i = 0; i < order.size(); ++i) {
        const LanguageItem& item = *Popup().Items()[i];
        EXPECT_EQ(item.currentLanguageText, order[i]);
        EXPECT_EQ(item.i_txtEnable->text, "lang:" + order[i]);
        EXPECT_EQ(item.i_txtDisable->text, "lang:" + order[i]);
        EXPECT_EQ(item.i_objEnable->ActiveSelf(), item.CurrentState() == LanguageItem::State::Enable);
        // Exactly one of the two objects is shown. With the check above, it is the one that fits
        // the item's state.
        EXPECT_NE(item.i_objEnable->ActiveSelf(), item.i_objDisable->ActiveSelf());
        if (item.CurrentState() == LanguageItem::State::Enable) enabled.push_back(item.currentLanguageText);
    }
    // Collecting the enabled items catches both a wrong one and a second one.
    EXPECT_EQ(enabled, (std::vector<std::string>{"German"}));

    // A second opening reuses the items.
    PressBack();
    EXPECT_FALSE(Popup().gameObject().ActiveSelf());
    EXPECT_EQ(Handler().Count(), 0u);
    Popup().Open();
    // Building the items again on top of the old ones would give 24 instead of 12.
    EXPECT_EQ(Popup().Items().size(), kLanguages.size());
}

engine::Rect ScreenRect(const engine::GameObject& go) {
    const std::optional<engine::UiFrame> frame = engine::ScreenFrameOf(go);
    return frame ? frame->Screen() : engine::Rect();
}

// Touching edges count as inside, so a button may fill its item completely.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.XMin() >= outer.XMin() && inner.XMax() <= outer.XMax() && inner.YMin() >= outer.YMin() &&
           inner.YMax() <= outer.YMax();
}

TEST_F(SelectLanguageTest, ItemsStandApartInsideTheHolderAndATapPicksTheOneUnderIt) {
    Popup().Open();
    Step();  // the layout runs with the frame
    const engine::Rect holder = ScreenRect(*Popup().i_objLanguageHolder);
    const auto& items = Popup().Items();
    ASSERT_EQ(items.size(), kLanguages.size());
    std::vector<engine::Rect> rects;
    for (const auto& item : items) {
        SCOPED_TRACE(item->currentLanguageText);
        // A missing button is reported without ending the test, so the other items are still
        // measured.
        const engine::Transform* button = item->gameObject().transform().Find("Button_Select");
        EXPECT_NE(button, nullptr);
        const engine::Rect rect = ScreenRect(item->gameObject());
        EXPECT_GT(rect.height, 0.0f);
        EXPECT_TRUE(Inside(rect, holder));
        if (button) {
            EXPECT_TRUE(Inside(ScreenRect(button->gameObject()), rect)) << "the button stays in its item";
        }
        // Sharing an edge counts as overlapping: a tap there would hit both.
        for (const engine::Rect& other : rects) EXPECT_FALSE(rect.Overlaps(other));
        // Added after the comparison, so an item is checked against the earlier ones and not
        // against itself, which covers each pair once.
        rects.push_back(rect);
    }

    for (size_t i = 0; i < items.size(); ++i) {
        const std::string language = items[i]->currentLanguageText;
        SCOPED_TRACE(language);
        // Taps a point on the screen instead of calling the item, and the question's text then
        // tells which item was hit.
        engine::EventSystem::Tap(rects[i].Center());
        EXPECT_TRUE(Confirm().IsOpen());
        if (!Confirm().IsOpen()) continue;
        EXPECT_EQ(Confirm().i_txtContents->text, "Change the language to " + language + "?");
        // Cancelling closes the question, so the next tap starts from the list again and no choice
        // is saved.
        Confirm().OnClick_Cancel();
    }
    EXPECT_EQ(restarts, 0);

    // Scripts reach an item by its language.
    engine::GameObject* russian = engine::FindUiObject(
        "i_cvsPopup/SelectLanguagePopup/Frame/i_objLanguageHolder/LanguageItem_Russian/Button_Select");
    ASSERT_NE(russian, nullptr);
    // The same path as a player's tap, this time confirmed, so the choice is saved and one restart
    // is asked for.
    engine::EventSystem::Tap(ScreenRect(*russian).Center());
    Confirm().OnClick_OK();
    EXPECT_EQ(Stored(), "Russian");
    EXPECT_EQ(restarts, 1);
}

TEST_F(SelectLanguageTest, CancelChangesNothingAndOkSavesAndRestartsEvenForTheCurrentLanguage) {
    Popup().Open();
    // The copied item's own button (its binding follows the copy).
    engine::Transform* button = Item("French").gameObject().transform().Find("Button_Select");
    ASSERT_NE(button, nullptr);
    button->gameObject().GetComponent<engine::Button>()->Press(engine::PointerEventData{});
    ASSERT_TRUE(Confirm().IsOpen());
    EXPECT_EQ(Confirm().i_txtContents->text, "Change the language to French?");
    Confirm().OnClick_Cancel();
    // Neither the store nor the item states may change before OK.
    EXPECT_EQ(Stored(), "<none>");
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(Item("French").CurrentState(), LanguageItem::State::Disable);
    EXPECT_EQ(Item("German").CurrentState(), LanguageItem::State::Enable);

    // German is already the current language, yet confirming it still saves it and restarts.
    Item("German").OnClick_Select();
    Confirm().OnClick_OK();
    EXPECT_EQ(Stored(), "German");
    EXPECT_EQ(restarts, 1);
    // A confirmed choice ends the popup's part in the event, so it cannot answer a second one.
    EXPECT_FALSE(Popup().IsSubscribed());
}

TEST_F(SelectLanguageTest, AChoiceMarksItsItemAndEndsTheSubscription) {
    Popup().Open();
    Item("Spanish").OnClick_Select();
    Confirm().OnClick_OK();
    EXPECT_EQ(Stored(), "Spanish");
    EXPECT_EQ(restarts, 1);
    for (const auto& item : Popup().Items()) {
        // Compares two truth values, so Spanish must be enabled and each other item, German
        // included, must not.
        EXPECT_EQ(item->CurrentState() == LanguageItem::State::Enable, item->currentLanguageText == "Spanish");
    }
    // Until the restart lands, a further choice reaches no popup.
    SelectLanguagePopup::selectLanguageHandler->Raise(&Item("Korean"));
    // Had the popup still been listening, it could have asked about Korean; the saved language and
    // the single restart must stand.
    EXPECT_EQ(Stored(), "Spanish");
    EXPECT_EQ(restarts, 1);
}

TEST_F(SelectLanguageTest, ADestroyedPopupNeverHearsAChoice) {
    Popup().Open();
    // The item is needed after the popup is gone, as the sender of the last event.
    engine::Ref<LanguageItem> item(&Item("Italian"));
    // The item is kept out of the popup's scene, so it outlives it.
    item->gameObject().transform().SetParent(nullptr);
    engine::DestroyImmediate(&Popup().gameObject());
    Step();
    ASSERT_EQ(parts.popup.Get(), nullptr);
    // Destroying the popup has to take its handler out of the shared event, or raising it would
    // call into a dead object.
    EXPECT_EQ(SelectLanguagePopup::selectLanguageHandler->Count(), 0u);
    SelectLanguagePopup::selectLanguageHandler->Raise(item.Get());
    EXPECT_EQ(Stored(), "<none>");
    EXPECT_EQ(restarts, 0);
}

TEST_F(SelectLanguageTest, WithoutAHookTheChoiceLoadsTheRestartScene) {
    // Takes away the fixture's counter, so the choice follows the path used when nobody has set a
    // hook.
    SelectLanguagePopup::SetRestartHook(nullptr);
    bool built = false;
    // The scene's builder just sets a flag, which proves that the scene was loaded under this
    // name.
    engine::SceneManager::Register("Restart", [&built] { built = true; });
    Popup().Open();
    Item("Korean").OnClick_Select();
    Confirm().OnClick_OK();
    // The scene is built as frames run, so the flag is read after two of them.
    Step(2);
    EXPECT_TRUE(built);
    EXPECT_EQ(Stored(), "Korean");
}

}  // namespace
