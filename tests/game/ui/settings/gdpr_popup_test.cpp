/*
 * Plays through the consent popup's answers and checks three things together: the popup's state,
 * the stored consent and the result given to the caller. The result follows what is stored when
 * the popup closes, not which button was pressed. The opening type decides which buttons show and
 * what the close button means. The last test covers links, which go through a replaceable opener
 * so that no browser is needed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/event_system.hpp"
#include "game/core/shared_data.hpp"
#include "game/services/web_links.hpp"
#include "game/ui/settings/settings_popup_factory.hpp"
#include "platform/url/fake_url_opener.hpp"
#include "tests/game/ui/settings/settings_fixture.hpp"

namespace {

using game::GDPR;
using Result = game::ConfirmPopup::RESULT;

class GDPRTest : public settings_test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        parts = game::BuildGDPRPopup(Canvas());
    }

public:
    // The answers of the table below reach these.
    using SettingsTest::PressBack;
    GDPR& Popup() { return *parts.popup; }
    bool Shown(const engine::Ref<engine::GameObject>& go) { return go->ActiveSelf(); }
    bool Open() { return Popup().gameObject().ActiveSelf(); }

    // Every report is appended, so one given twice, or one left out, shows up in the size of
    // results.
    void OpenAs(GDPR::OpenType type) {
        Popup().Open(type, GDPR::ON_CLOSE_GDPRPOPUP::Free([this](Result r) { results.push_back(r); }));
    }

    game::GDPRParts parts;
    std::vector<Result> results;
};

TEST_F(GDPRTest, EachAnswerStoresTheConsentAndReportsWhatIsStored) {
    // Each case starts from agreedBefore, runs answer on the open popup and expects agreedAfter in
    // the store and result in the callback.
    struct Case {
        const char* name;
        GDPR::OpenType type;
        bool agreedBefore;
        std::function<void(GDPRTest&)> answer;
        bool agreedAfter;
        Result result;
    };
    // The same close call differs by opening type: with Tile it withdraws the consent and reports
    // CANCEL, with Option it keeps the consent and reports OK. The cases start from the opposite
    // value where the answer should change it, so a popup that stored nothing would be noticed.
    const Case cases[] = {
        {"start-up agree", GDPR::OpenType::Tile, false, [](GDPRTest& t) { t.Popup().OnClick_Agree(); }, true,
         Result::OK},
        {"start-up disagree", GDPR::OpenType::Tile, true, [](GDPRTest& t) { t.Popup().OnClick_Disagree(false); }, false,
         Result::CANCEL},
        {"start-up close button", GDPR::OpenType::Tile, true, [](GDPRTest& t) { t.Popup().OnClick_Disagree(true); },
         false, Result::CANCEL},
        // The back key closes without an answer: the stored state is reported.
        {"start-up back key, first start", GDPR::OpenType::Tile, false, [](GDPRTest& t) { t.PressBack(); }, false,
         Result::CANCEL},
        {"settings back key", GDPR::OpenType::Option, true, [](GDPRTest& t) { t.PressBack(); }, true, Result::OK},
        {"settings close button", GDPR::OpenType::Option, true, [](GDPRTest& t) { t.Popup().OnClick_Disagree(true); },
         true, Result::OK},
        {"settings disagree, yes", GDPR::OpenType::Option, true,
         [](GDPRTest& t) {
             // With Option, disagreeing first asks whether to leave, and it is the yes that stores
             // the refusal and closes the popup.
             t.Popup().OnClick_Disagree(false);
             t.Popup().OnClick_Quit_Yes();
         },
         false, Result::CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        // Set before opening, because a back key or close button can report this value unchanged.
        game::SharedData::SetGDPRAgreed(c.agreedBefore);
        OpenAs(c.type);
        EXPECT_TRUE(Open());
        // Skips the answer when the popup did not open, since the checks after it would say
        // nothing about that answer.
        if (!Open()) continue;
        EXPECT_EQ(Handler().Count(), 1u);
        c.answer(*this);
        EXPECT_FALSE(Open());
        EXPECT_EQ(Handler().Count(), 0u);
        EXPECT_EQ(game::SharedData::isGDPRAgreed(), c.agreedAfter);
        // Reads the saved value directly. The default of -1 tells a key that was not written from
        // a stored refusal, which is 0.
        EXPECT_EQ(Store().GetInt("GDPRAgreed", -1), c.agreedAfter ? 1 : 0);
        // Comparing the whole vector also checks that exactly one report came.
        EXPECT_EQ(results, std::vector<Result>{c.result});
    }
}

TEST_F(GDPRTest, TheLeaveQuestionAndNoReturnToTheConsentView) {
    game::SharedData::SetGDPRAgreed(true);
    OpenAs(GDPR::OpenType::Option);
    EXPECT_TRUE(Shown(Popup().i_objOptionButton));
    EXPECT_FALSE(Shown(Popup().i_objTitleButton));
    EXPECT_TRUE(Shown(Popup().i_objCloseButton));
    EXPECT_FALSE(Shown(Popup().i_objQuitButton));
    EXPECT_EQ(Popup().i_txtTitle->text, GDPR::kTitle);
    EXPECT_EQ(Popup().i_txtContent->alignment, engine::TextAnchor::UpperLeft);

    // The question replaces the texts and buttons in the same popup. It stays open, and nothing is
    // stored or reported yet.
    Popup().OnClick_Disagree(false);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(Shown(Popup().i_objOptionButton));
    // The close button goes away too, leaving yes and no as the buttons of this view.
    EXPECT_FALSE(Shown(Popup().i_objCloseButton));
    EXPECT_TRUE(Shown(Popup().i_objQuitButton));
    EXPECT_EQ(Popup().i_txtTitle->text, "NOTICE");
    EXPECT_EQ(Popup().i_txtContent->text, GDPR::kQuitContent);
    EXPECT_EQ(Popup().i_txtContent->alignment, engine::TextAnchor::MiddleCenter);

    // Going back must restore the buttons and the text and leave no trace: the consent is still
    // true and the caller has heard nothing.
    Popup().OnClick_Quit_No();
    EXPECT_TRUE(Open());
    EXPECT_TRUE(Shown(Popup().i_objOptionButton));
    EXPECT_FALSE(Shown(Popup().i_objQuitButton));
    EXPECT_EQ(Popup().i_txtContent->text, GDPR::kContent);
    EXPECT_TRUE(game::SharedData::isGDPRAgreed());
    EXPECT_TRUE(results.empty());
}

// The loading step's use: a refusal at start-up ends the application.
TEST_F(GDPRTest, AStartUpRefusalLetsTheLoadingStepQuit) {
    game::SharedData::SetGDPRAgreed(false);
    // The popup does not quit by itself here; it reports CANCEL and the caller's callback ends the
    // application.
    Popup().Open(GDPR::OpenType::Tile, GDPR::ON_CLOSE_GDPRPOPUP::Free([this](Result r) {
                     if (r == Result::CANCEL) world().Quit();
                 }));
    EXPECT_TRUE(Shown(Popup().i_objTitleButton));
    EXPECT_FALSE(Shown(Popup().i_objOptionButton));
    Popup().OnClick_Disagree(false);
    EXPECT_TRUE(world().QuitRequested());
}

TEST_F(GDPRTest, ScreenButtonsReachTheirAnswers) {
    game::SharedData::SetGDPRAgreed(true);
    OpenAs(GDPR::OpenType::Tile);
    // Presses the real button instead of calling the method, which proves that the button is bound
    // to it.
    parts.titleDisagree->Press(engine::PointerEventData{});
    EXPECT_FALSE(game::SharedData::isGDPRAgreed());
    OpenAs(GDPR::OpenType::Option);
    parts.close->Press(engine::PointerEventData{});  // the close flag: no leave question
    EXPECT_FALSE(Open());
    // The second CANCEL comes from the refusal stored by the first press: closing in the settings
    // changes nothing, so it reports that refusal again. Had the consent been true, it would be
    // OK.
    EXPECT_EQ(results, (std::vector<Result>{Result::CANCEL, Result::CANCEL}));
}

TEST_F(GDPRTest, LinksGoThroughTheOpenerOnly) {
    Popup().OnClick_LearnMore();  // no opener: logged, nothing opened
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no link opener"));

    auto opener = std::make_shared<platform::FakeUrlOpener>();
    game::WebLinks::SetOpener(opener);
    // Links are looked up by name, so the popups need no addresses of their own.
    game::WebLinks::Configure(
        {{"privacy_policy", "https://example.org/policy"}, {"forum", "https://example.org/cafe"}});
    Popup().OnClick_LearnMore();
    engine::Ref<game::NaverCafePopup> forum = game::BuildNaverCafePopup(Canvas());
    EXPECT_FALSE(forum->gameObject().ActiveSelf());
    forum->Open();
    // Opening puts the forum popup on top of the back handler, which is why the back key below
    // closes it.
    EXPECT_EQ(Handler().Top(), forum.Get());
    forum->OnClickCafeBtn();
    PressBack();
    EXPECT_FALSE(forum->IsOpened());
    EXPECT_FALSE(forum->gameObject().ActiveSelf());
    // Two entries in click order. The first click, made while there was no opener, was dropped and
    // not kept for later.
    EXPECT_EQ(opener->Opened(), (std::vector<std::string>{"https://example.org/policy", "https://example.org/cafe"}));
    // The opener is shared by the whole program, so it is cleared to keep it out of the next test.
    game::WebLinks::SetOpener(nullptr);
}

}  // namespace
