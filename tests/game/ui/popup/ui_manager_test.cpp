/*
 * Runs the UI manager against a built popup layer to check its rewarded-video wait and its review
 * prompt. Each wait goes through one helper, which records every answer together with the overlay
 * and music state at that moment, because both change again before the frame is over. The ad show
 * is scripted and can be held, so a test can look at the screen in the middle of a show. The
 * review cases share one fixture and therefore set the configuration, the stored play count and
 * the dialog anew each round.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/resource/resources.hpp"
#include "game/core/loading_indicator_host.hpp"
#include "game/core/sound_manager.hpp"
#include "game/data/etc_config_manager.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/ui/popup/popup_factory.hpp"
#include "platform/device/fake_device_info.hpp"
#include "tests/game/services/ads_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using game::ConfirmPopup;
using platform::RewardedShowStep;

// A snapshot taken inside the callback. Reading the overlay and the music after the frame would
// show them already restored and hide the order of events.
struct Answer {
    bool result;
    bool overlayOpen;  // when the answer came
    bool musicPlaying;
};

class UIManagerTest : public ads_test::AdsTest {
protected:
    // The phrases are in place before the layer is built, and the manifest is written and made the
    // content root before the sound manager is created.
    void SetUp() override {
        AdsTest::SetUp();
        game::LocalizationManager& phrases = game::LocalizationManager::Instance();
        phrases.AddLanguage("English");
        phrases.AddCategory("UI");
        phrases.AddTextPhrase("English", "UI", "NOTIFY_NETWORK_CONNECT", "Please connect to the network.");
        phrases.AddTextPhrase("English", "UI", "NOTIFY_REVIEW", "Please rate us.");
        phrases.AddTextPhrase("English", "UI", "BUTTON_CONFIRM", "OK");
        phrases.AddTextPhrase("English", "UI", "EXIT_CANCEL", "Cancel");
        phrases.SetLanguage("English");
        m_layer = game::BuildPopupLayer();
        // Only the lobby music has a clip; the other sources stay silent.
        m_content.Write("manifest.json", std::string(R"({ "resources": { ")") +
                                             std::string(game::SoundManager::BGM_LOBBY_CLIP) +
                                             R"(": { "kind": "clip", "length": 120, "loop": true } } })");
        engine::Resources::SetContentRoot(m_content.Path());
        ASSERT_TRUE(game::SoundManager::Create());
        game::SoundManager::Instance->InitOnLoading();
        game::SoundManager::Instance->PlayBGMLOBBY();
        // Stops here if the lobby music did not start; otherwise the checks that it goes silent
        // during a show would pass for no reason.
        ASSERT_TRUE(MusicPlaying());
    }

    void GoOffline() {
        auto device = std::make_shared<platform::FakeDeviceInfo>();
        device->SetInternetReachability(platform::NetworkReachability::NotReachable);
        Shared().SetDeviceInfo(device);
    }

    bool MusicPlaying() const {
        return game::SoundManager::Instance->i_objBGMLobby->GetComponent<engine::AudioSource>()->IsPlaying();
    }
    // Reads the indicator's own opened state, while the next helper reads whether its object is
    // active.
    bool OverlayOpen() const { return m_layer.popupManager->i_objLoadingIndicator->IsOpened(); }
    bool OverlayShown() const { return m_layer.popupManager->i_objLoadingIndicator->gameObject().ActiveSelf(); }

    // The callback appends instead of overwriting, so the size of answers is the number of times
    // it was called. It captures the fixture. With isSound true the music is silent during an
    // online show, with false it plays on.
    void Wait(bool isSound) {
        m_layer.uiManager->ShowAdRewardVideo(engine::Callback<bool>::Free([this](bool result) {
                                                 answers.push_back({result, OverlayOpen(), MusicPlaying()});
                                             }),
                                             isSound);
    }

    testing_support::TempDir m_content{"popup-sound"};
    game::PopupLayer m_layer;
    std::vector<Answer> answers;
};

TEST_F(UIManagerTest, OfflineTheWaitShowsTheNetworkNoticeAndAnswersFalseInTheSameFrameWithoutOverlay) {
    GoOffline();
    MakeAdObject();
    Step(2);
    // Asks with isSound true, the setting that silences the music online, so the later music check
    // proves that the offline path leaves it alone.
    Wait(true);
    // No frame has run since the call, so the answer must have come from inside it. The assertion
    // also guards the index below.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].result);
    ConfirmPopup& notice = *m_layer.confirm.popup;
    EXPECT_TRUE(notice.IsOpen());
    EXPECT_EQ(notice.i_txtContents->text, "Please connect to the network.");
    EXPECT_TRUE(notice.i_objButtonType_OK->ActiveSelf());
    EXPECT_FALSE(notice.i_objTitle->ActiveSelf());
    EXPECT_FALSE(notice.HasCallback());
    // The notice is on top of the back button handler, like any popup the back key should reach
    // first.
    EXPECT_EQ(game::BackButtonHandler::Instance->Top(), &notice);

    // Thirty more frames give a late second answer, an overlay or an ad show time to appear.
    Step(30);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(game::LoadingIndicatorHost::IndicatorCalls().empty());
    EXPECT_TRUE(MusicPlaying());
    // Searching backwards from position 0 can match just at the start, so this is a prefix test: a
    // call beginning with the name gives 0, any other gives npos.
    for (const std::string& call : m_ads->Calls()) EXPECT_EQ(call.rfind("ShowRewardedVideo", 0), std::string::npos);
}

TEST_F(UIManagerTest, OnlineTheAnswerComesFirstThenTheOverlayClosesAndTheMusicReturnsAtTheFrameEnd) {
    for (const bool isSound : {true, false}) {
        SCOPED_TRACE(isSound ? "with sound" : "without sound");
        // Both rounds share the fixture, so the first round's answer must go or answers[0] would
        // be the old one.
        answers.clear();
        // The show will grant the reward but stays pending until ReleaseHeld, which keeps the
        // overlay up long enough to be checked.
        m_ads->RewardedShowScript().Then(RewardedShowStep::Reward().Pending());
        // The second round reuses an ad object that is still there instead of adding another.
        if (!m_reward) MakeAdObject();
        Step(2);
        Wait(isSound);
        Step(3);
        EXPECT_TRUE(OverlayShown());
        EXPECT_EQ(MusicPlaying(), !isSound);
        m_ads->Responder().ReleaseHeld();
        // The run ends once the answer is in, so the checks below see the end of that same frame,
        // not some later one.
        EXPECT_TRUE(world().RunUntil([this] { return !answers.empty(); }, 60));
        if (answers.empty()) continue;
        EXPECT_TRUE(answers[0].result);
        EXPECT_TRUE(answers[0].overlayOpen) << "the answer comes before the overlay closes";
        EXPECT_EQ(answers[0].musicPlaying, !isSound);
        EXPECT_FALSE(OverlayShown()) << "closed at the end of the answer's frame";
        EXPECT_TRUE(MusicPlaying());
        Step(10);
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST_F(UIManagerTest, WithoutARewardedVideoInTheSceneTheWaitAnswersFalseAndShowsNothing) {
    // No ad object was made and the device was not taken offline, so the missing video alone
    // causes the false answer.
    Wait(true);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].result);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(MusicPlaying());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no AdRewardVideo"));
}

TEST_F(UIManagerTest, TheReviewPromptOpensOnceWhenEnoughRunsWerePlayed) {
    struct Case {
        const char* name;
        // An empty optional means no row at all, which is a different case from a row whose text
        // is not a number.
        std::optional<std::string> configured;
        int32_t plays;
        bool alreadyOpen;
        bool prompt;
    };
    // The limit is inclusive: with 5 configured, 5 plays prompt and 4 do not. Nine plays would be
    // enough, so the last three cases fail for their own reason and not for too few runs.
    const Case cases[] = {
        {"enough runs", "5", 5, false, true},
        {"too few runs", "5", 4, false, false},
        {"asked before", "5", 9, true, false},
        {"no count configured", std::nullopt, 9, false, false},
        {"count not a number", "five", 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<game::EtcConfigData> rows;
        if (c.configured) {
            game::EtcConfigData row;
            row.Key = "ReviewOpen_GamePlayCount";
            row.Value = *c.configured;
            rows.push_back(row);
        }
        // Set even when rows is empty, or the "5" of the case before would still count and nine
        // plays would open the prompt.
        game::EtcConfigManager::Instance().SetData(rows);
        game::SharedData::SetReviewGamePlayCount(c.plays);
        game::SharedData::SetReviewOpen(c.alreadyOpen);
        ConfirmPopup& dialog = *m_layer.confirm.popup;
        // Starts each case with the dialog hidden, so IsOpen tells what this call did.
        dialog.Hide();
        m_layer.uiManager->CheckReviewPopup();
        EXPECT_EQ(dialog.IsOpen(), c.prompt);
        if (c.prompt) {
            EXPECT_EQ(dialog.i_txtContents->text, "Please rate us.");
        }
        // Prompting sets the stored flag, a flag already set stays set, and a case that does not
        // prompt leaves a clear flag clear, so a later start can still ask.
        EXPECT_EQ(game::SharedData::isReviewOpen(), c.prompt || c.alreadyOpen);
        if (!c.configured || *c.configured == "five") {
            EXPECT_TRUE(LogContains(engine::LogLevel::Error, "ReviewOpen"));
        }
        dialog.CloseForce();
    }
}

}  // namespace
