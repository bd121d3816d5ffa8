/*
 * Pins down the rules of the language store and of the components that display its phrases. The
 * store nests phrases in categories and categories in languages, and a phrase is kept only if its
 * language and category were added before it. Look-ups go to the current language unless one is
 * named. Changing the language raises an event, which labels follow on a later frame. The store is
 * a single shared instance, so tests clear it before filling it, and component tests set their ids
 * before stepping the world.
 */
#include "game/data/localization/localization_manager.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/random/random.hpp"
#include "engine/ui/graphic.hpp"
#include "game/data/localization/localized_components.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::LocalizationManager;
using game::PhrasePtr;

class LocalizationStoreTest : public testing_support::WorldTest {
protected:
    LocalizationManager& Store() { return LocalizationManager::Instance(); }

    // English and Korean, each with a UI category of two phrases.
    void FillTwoLanguages() {
        // The store outlives a single test, so the fill starts from nothing.
        Store().Clear();
        Store().AddLanguage("English");
        Store().AddLanguage("Korean");
        // Added after both languages, and given to each of them. It must precede the phrases,
        // which would otherwise be dropped without a word.
        Store().AddCategory("UI");
        Store().AddTextPhrase("English", "UI", "OK", "OK");
        Store().AddTextPhrase("English", "UI", "CANCEL", "Cancel");
        Store().AddTextPhrase("Korean", "UI", "OK", "확인");
        Store().AddTextPhrase("Korean", "UI", "CANCEL", "취소");
        Store().SetLanguage("English");
    }

    static std::string TextOf(const PhrasePtr& phrase) { return phrase ? phrase->Text() : "<none>"; }

    int ErrorLines() const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of error lines.
        for (const auto& line : LogLines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
};

// Walks the fallback chain: the asked language, then English, then none. In the last case only
// Korean is loaded, so Language() still reports "English" while look-ups find nothing; the
// reported name alone does not prove that a language is loaded.
TEST_F(LocalizationStoreTest, SetLanguageFallsBackToEnglishThenToNone) {
    struct Case {
        std::vector<std::string> loaded;
        std::string asked;
        std::string current;  // what Language() reports
        std::string okText;
    };
    const Case cases[] = {
        {{"English", "Korean"}, "Korean", "Korean", "확인"},
        {{"English", "Korean"}, "Klingon", "English", "OK"},
        {{"English", "Korean"}, "korean", "English", "OK"},  // names are case-sensitive
        {{"Korean"}, "German", "English", "<none>"},         // no English either: no current language
    };
    for (const Case& c : cases) {
        Store().Clear();
        for (const auto& name : c.loaded) Store().AddLanguage(name);
        Store().AddCategory("UI");
        // Both phrases are added in each case. Where a language is not loaded, the store ignores
        // its phrase, so the loop needs no branches.
        Store().AddTextPhrase("English", "UI", "OK", "OK");
        Store().AddTextPhrase("Korean", "UI", "OK", "확인");
        Store().SetLanguage(c.asked);
        EXPECT_EQ(Store().Language(), c.current) << c.asked;
        EXPECT_EQ(TextOf(Store().GetPhrase("UI", "OK")), c.okText) << c.asked;
    }
}

// Distinguishes two kinds of nothing: the category list has no value at all, while the language
// list is present but empty.
TEST_F(LocalizationStoreTest, EmptyStoreAnswersNothingAndReportsEnglish) {
    Store().Clear();
    EXPECT_EQ(Store().GetPhrase("UI", "OK"), nullptr);
    EXPECT_EQ(Store().GetRandomPhrase("UI"), nullptr);
    EXPECT_EQ(Store().Language(), "English");
    EXPECT_FALSE(Store().GetCategoryIdList().has_value());
    EXPECT_TRUE(Store().GetLanguageList().empty());
}

TEST_F(LocalizationStoreTest, ClearDropsEverythingWithoutRaisingTheChangeEvent) {
    FillTwoLanguages();
    int raised = 0;
    // The token stays in scope to the end of the test, so the same counter covers both the silent
    // Clear and the later SetLanguage, which raises the event once.
    engine::Subscription token = Store().OnLanguageChanged.Subscribe([&] { ++raised; });
    Store().Clear();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(Store().GetPhrase("UI", "OK"), nullptr);
    // A category added before the clear is not given to languages added after it.
    Store().AddLanguage("English");
    EXPECT_EQ(Store().GetLanguageInfo("English")->m_categoryList.Size(), 0u);
    Store().SetLanguage("English");
    EXPECT_EQ(raised, 1);
}

// Adding an existing category is a reset, not a no-op: UI loses its phrases in English and Korean
// alike. It keeps its place ahead of TIP, and TIP keeps its phrase.
TEST_F(LocalizationStoreTest, AddingACategoryAgainEmptiesItInEveryLanguage) {
    FillTwoLanguages();
    Store().AddCategory("TIP");
    Store().AddTextPhrase("English", "TIP", "T1", "tip");
    Store().AddCategory("UI");
    EXPECT_EQ(Store().GetPhrase("UI", "OK"), nullptr);
    EXPECT_EQ(Store().GetPhrase_Language("UI", "OK", "Korean"), nullptr);
    EXPECT_EQ(TextOf(Store().GetPhrase("TIP", "T1")), "tip");
    EXPECT_EQ(Store().GetCategoryIdList(), (std::vector<std::string>{"UI", "TIP"}));
}

// Categories are remembered by the store itself, not just by its languages, which is how German
// receives UI and TIP although it arrives after them.
TEST_F(LocalizationStoreTest, LanguageAddedLaterGetsEveryKnownCategoryEmpty) {
    FillTwoLanguages();
    Store().AddCategory("TIP");
    Store().AddLanguage("German");
    const auto* german = Store().GetLanguageInfo("German");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->m_categoryList.Keys(), (std::vector<std::string>{"UI", "TIP"}));
    // Replacing a language drops its phrases but keeps its place in the list.
    Store().AddLanguage("English");
    EXPECT_EQ(Store().GetLanguageList(), (std::vector<std::string>{"English", "Korean", "German"}));
    EXPECT_EQ(Store().GetPhrase("UI", "OK"), nullptr);
}

TEST_F(LocalizationStoreTest, PhrasesForUnknownLanguageOrCategoryAreIgnoredSilently) {
    FillTwoLanguages();
    Store().AddTextPhrase("German", "UI", "OK", "OK");
    Store().AddTextPhrase("English", "NOPE", "OK", "x");
    EXPECT_EQ(Store().GetLanguageInfo("German"), nullptr);
    EXPECT_EQ(Store().GetPhrase("NOPE", "OK"), nullptr);
    // An empty log is part of the rule: a phrase that has nowhere to go is not reported.
    EXPECT_TRUE(LogLines().empty());
}

// Each backslash followed by "n" turns into a line break, even when another backslash stands
// before it. The input ends in two backslashes and an "n"; the first backslash stays and the
// remaining pair becomes the break, so a backslash cannot be used to escape the sequence.
TEST_F(LocalizationStoreTest, BackslashNBecomesALineBreakAndReplacesKeepOrder) {
    FillTwoLanguages();
    Store().AddTextPhrase("English", "UI", "TWO_LINES", "first\\nsecond\\\\n");
    EXPECT_EQ(TextOf(Store().GetPhrase("UI", "TWO_LINES")), "first\nsecond\\\n");
    // Writing an existing id changes its text but not its position, so OK still comes before
    // CANCEL in the list below.
    Store().AddTextPhrase("English", "UI", "OK", "Okay");
    EXPECT_EQ(TextOf(Store().GetPhrase("UI", "OK")), "Okay");
    EXPECT_EQ(Store().GetPhraseIdList("UI"), (std::vector<std::string>{"[Random]", "OK", "CANCEL", "TWO_LINES"}));
    // An unknown category gives no value, rather than a list holding only "[Random]".
    EXPECT_FALSE(Store().GetPhraseIdList("TIP").has_value());
}

// English stays current throughout, so the Korean text proves that the named language was read. A
// language that is not loaded gives null and does not fall back to English.
TEST_F(LocalizationStoreTest, PhraseInANamedLanguageThatIsNotCurrent) {
    FillTwoLanguages();
    EXPECT_EQ(TextOf(Store().GetPhrase_Language("UI", "CANCEL", "Korean")), "취소");
    EXPECT_EQ(Store().GetPhrase_Language("UI", "CANCEL", "German"), nullptr);
    // No random handling in a named language.
    EXPECT_EQ(Store().GetPhrase_Language("UI", "[Random]", "Korean"), nullptr);
    EXPECT_EQ(Store().GetPhrase_Language("UI", "", "Korean"), nullptr);
}

// Restarting the generator from one seed must repeat all 40 draws, which shows that the random
// phrase comes from the shared generator. Since the seed is fixed, the check that both phrases
// turn up gives the same result on every run.
TEST_F(LocalizationStoreTest, RandomPhraseIdDrawsFromTheSeededGeneratorAndCoversTheCategory) {
    FillTwoLanguages();
    auto draw = [&](uint64_t seed) {
        engine::SharedRandom::InitState(seed);
        std::vector<std::string> texts;
        for (int i = 0; i < 40; ++i) texts.push_back(TextOf(Store().GetPhrase("UI", "[Random]")));
        return texts;
    };
    const std::vector<std::string> first = draw(7);
    EXPECT_EQ(draw(7), first);  // same seed, same tips
    std::map<std::string, int> seen;
    for (const auto& t : first) ++seen[t];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.count("OK") && seen.count("Cancel"));
}

// TIP exists but holds no phrases and EARLY_UI was never added; both answer null, as does the
// "[Random]" id in the empty category.
TEST_F(LocalizationStoreTest, RandomPhraseOfAnEmptyOrMissingCategoryIsNone) {
    FillTwoLanguages();
    Store().AddCategory("TIP");
    EXPECT_EQ(Store().GetRandomPhrase("TIP"), nullptr);
    EXPECT_EQ(Store().GetPhrase("TIP", "[Random]"), nullptr);
    EXPECT_EQ(Store().GetRandomPhrase("EARLY_UI"), nullptr);
}

// GetText returns the id itself for a missing phrase, so a screen still shows something.
// CONTINUE_TEXT is asked for twice but logged once; RESULT_TEXT is a new id and brings the count
// to two. The phrase that was found adds no error.
TEST_F(LocalizationStoreTest, MissingPhraseTextIsItsIdLoggedOncePerId) {
    FillTwoLanguages();
    EXPECT_EQ(Store().GetText("UI", "OK"), "OK");
    EXPECT_EQ(Store().GetText("UI", "CONTINUE_TEXT"), "CONTINUE_TEXT");
    EXPECT_EQ(Store().GetText("UI", "CONTINUE_TEXT"), "CONTINUE_TEXT");
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "CONTINUE_TEXT"));
    EXPECT_EQ(Store().GetText("UI", "RESULT_TEXT"), "RESULT_TEXT");
    EXPECT_EQ(ErrorLines(), 2);
}

class LocalizedTextTest : public LocalizationStoreTest {
protected:
    // Plain pointers into the world. Once the object is destroyed, none of the three may be used.
    struct Label {
        engine::GameObject* object;
        engine::Text* text;
        game::LocalizedTextComponent* localized;
    };
    // The ids are set after the component is added but before the first Step, which is in time
    // because the component looks up its phrase when it starts.
    Label MakeLabel(const std::string& category, const std::string& id) {
        engine::GameObject* go = engine::GameObject::Create("Label");
        auto* text = go->AddComponent<engine::Text>();
        auto* localized = go->AddComponent<game::LocalizedTextComponent>();
        localized->CategoryId = category;
        localized->PhraseId = id;
        return {go, text, localized};
    }
};

// Without AllowFallback a missing phrase shows the marker "@@@@@". With it the fallback text is
// shown as it stands, so an unset one leaves the label blank instead of bringing the marker back.
TEST_F(LocalizedTextTest, ShowsThePhraseOrItsFallbackWhenItStarts) {
    FillTwoLanguages();
    Label found = MakeLabel("UI", "CANCEL");
    Label missing = MakeLabel("UI", "NOT_THERE");
    Label fallback = MakeLabel("UI", "NOT_THERE");
    fallback.localized->AllowFallback = true;
    fallback.localized->FallbackText = "Back";
    Label emptyFallback = MakeLabel("TIP", "OK");
    emptyFallback.localized->AllowFallback = true;
    Step();
    EXPECT_EQ(found.text->text, "Cancel");
    EXPECT_EQ(missing.text->text, "@@@@@");
    EXPECT_EQ(fallback.text->text, "Back");
    EXPECT_EQ(emptyFallback.text->text, "");
}

TEST_F(LocalizedTextTest, FollowsALanguageChangeOnTheNextFrame) {
    FillTwoLanguages();
    Label label = MakeLabel("UI", "OK");
    Step();
    // Fixes the starting text, so the Korean text below can only come from the change.
    ASSERT_EQ(label.text->text, "OK");
    Store().SetLanguage("Korean");
    Step();
    EXPECT_EQ(label.text->text, "확인");
}

TEST_F(LocalizedTextTest, ChangeAfterTheLabelIsGoneTouchesNothing) {
    FillTwoLanguages();
    Label label = MakeLabel("UI", "OK");
    Step();
    engine::Destroy(label.object);
    // Gives the destroyed label a frame to go away before the language changes.
    Step();
    Store().SetLanguage("Korean");
    Step();
    // A count of zero means the label gave up its subscription, so no handler is left pointing at
    // a dead component.
    EXPECT_EQ(Store().OnLanguageChanged.Count(), 0u);
}

// A missing widget costs a warning, not a crash, and the frame completes.
TEST_F(LocalizedTextTest, WithoutATextWidgetItLogsAndGoesOn) {
    FillTwoLanguages();
    engine::GameObject* go = engine::GameObject::Create("Bare");
    auto* localized = go->AddComponent<game::LocalizedTextComponent>();
    localized->CategoryId = "UI";
    localized->PhraseId = "OK";
    Step();
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no text widget"));
}

}  // namespace

namespace {

// Adds nothing to the store fixture; it only gives these tests a suite name of their own.
class LocalizedAssetTest : public LocalizationStoreTest {};

// A fallback stands in for a missing phrase, not for a missing asset. OK exists without a sprite,
// so the image is emptied even though a fallback is allowed and "before" was showing. NOT_THERE
// does not exist, so the audio source gets its fallback clip.
TEST_F(LocalizedAssetTest, ImageAndAudioTakeOnlyWhatThePhraseCarries) {
    FillTwoLanguages();  // table phrases: text only
    auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"fallback", 1.0f, false});

    engine::GameObject* go = engine::GameObject::Create("Icon");
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = "before";
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    auto* localizedImage = go->AddComponent<game::LocalizedImageComponent>();
    localizedImage->CategoryId = "UI";
    localizedImage->PhraseId = "OK";
    localizedImage->AllowFallback = true;
    localizedImage->FallbackSprite = "flag_en";
    auto* localizedAudio = go->AddComponent<game::LocalizedAudioSourceComponent>();
    localizedAudio->CategoryId = "UI";
    localizedAudio->PhraseId = "NOT_THERE";
    localizedAudio->AllowFallback = true;
    localizedAudio->FallbackAudioClip = clip;
    Step();
    // The phrase exists but carries no sprite: the image ends up with none.
    EXPECT_EQ(image->sprite, "");
    // The phrase is missing: the fallback applies.
    EXPECT_EQ(source->Clip(), clip);

    localizedImage->PhraseId = "NOT_THERE";
    // Applies the changed id at once, without a Step.
    localizedImage->OnPropertyChanged();
    EXPECT_EQ(image->sprite, "flag_en");
    localizedAudio->AllowFallback = false;
    localizedAudio->OnPropertyChanged();
    // With neither phrase nor fallback the clip is cleared; the one set earlier is not kept.
    EXPECT_EQ(source->Clip(), nullptr);
}

TEST_F(LocalizedAssetTest, AttachedSpriteOfAPhraseIsShown) {
    FillTwoLanguages();
    engine::GameObject* go = engine::GameObject::Create("Icon");
    auto* image = go->AddComponent<engine::Image>();
    auto* localized = go->AddComponent<game::LocalizedImageComponent>();
    // Lets the component start first, so that its own first refresh cannot come after the sprite
    // set by hand below.
    Step();
    auto sprite = std::make_shared<const engine::Sprite>(engine::Sprite{"flag_kr"});
    // Only code attaches objects to phrases; tables never do.
    localized->UpdateDisplay(std::make_shared<const game::LocalizationPhrase>("", sprite));
    EXPECT_EQ(image->sprite, "flag_kr");
}

// Only one setter is active at a time, and the first to be enabled holds that role. Disabling the
// inactive one changes nothing, while disabling the holder frees the role for the next setter that
// is enabled.
TEST_F(LocalizedAssetTest, FirstEnabledSetterIsTheActiveOneUntilDisabled) {
    auto* first = engine::GameObject::Create("A")->AddComponent<game::LocalizationLanguageSetter>();
    auto* second = engine::GameObject::Create("B")->AddComponent<game::LocalizationLanguageSetter>();
    Step();
    EXPECT_TRUE(first->IsActive());
    EXPECT_FALSE(second->IsActive());
    second->SetEnabled(false);
    EXPECT_TRUE(first->IsActive());
    first->SetEnabled(false);
    EXPECT_FALSE(first->IsActive());
    second->SetEnabled(true);
    EXPECT_TRUE(second->IsActive());
}

}  // namespace
