/*
 * Keeps text, images and audio sources in step with the current language. The base class looks a
 * phrase up by its two ids and hands it to UpdateDisplay, where each subclass writes to a widget
 * on its own object. A language change merely raises a flag, and Update does the new lookup later.
 * The language setter stands apart from this and just claims or frees one slot per world.
 */
#include "game/data/localization/localized_components.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

// The ids are not watched, so code that changes CategoryId or PhraseId at run time must call this
// to show the new phrase.
void LocalizedBehaviour::OnPropertyChanged() {
    UpdateDisplay(LocalizationManager::Instance().GetPhrase(CategoryId, PhraseId));
}

void LocalizedBehaviour::Start() {
    OnPropertyChanged();
    m_languageChanged =
        LocalizationManager::Instance().OnLanguageChanged.Subscribe(this, &LocalizedBehaviour::OnLanguageChanged);
}

void LocalizedBehaviour::OnLanguageChanged() { m_refreshPending = true; }

void LocalizedBehaviour::Update() {
    if (!m_refreshPending) return;
    // Cleared before the refresh, so a change raised during it stays pending for the next Update.
    // Several changes before one Update cost a single lookup.
    m_refreshPending = false;
    OnPropertyChanged();
}

void LocalizedTextComponent::UpdateDisplay(const PhrasePtr& phrase) {
    engine::Text* label = GetComponent<engine::Text>();
    if (!label) {
        engine::Log::Warning("localized text on \"" + gameObject().Name() + "\" has no text widget to write to");
        return;
    }
    // The fallback depends on the phrase being absent, not on its text: a phrase with empty text
    // blanks the label.
    if (phrase) {
        label->text = phrase->Text();
    } else {
        label->text = AllowFallback ? FallbackText : std::string(MISSING_TEXT);
    }
}

void LocalizedImageComponent::UpdateDisplay(const PhrasePtr& phrase) {
    engine::Image* image = GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Warning("localized image on \"" + gameObject().Name() + "\" has no image to write to");
        return;
    }
    if (phrase) {
        // Two things can be missing here: the phrase may hold another kind of object, or hold a
        // null sprite. Either clears the image, even when a fallback is allowed.
        const auto* sprite = std::get_if<std::shared_ptr<const engine::Sprite>>(&phrase->Object());
        image->sprite = sprite && *sprite ? (*sprite)->name : std::string();
    } else {
        image->sprite = AllowFallback ? FallbackSprite : std::string();
    }
}

void LocalizedAudioSourceComponent::UpdateDisplay(const PhrasePtr& phrase) {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Warning("localized audio on \"" + gameObject().Name() + "\" has no audio source to write to");
        return;
    }
    if (phrase) {
        const auto* clip = std::get_if<std::shared_ptr<const engine::AudioClip>>(&phrase->Object());
        source->SetClip(clip ? *clip : nullptr);
    } else {
        source->SetClip(AllowFallback ? FallbackAudioClip : nullptr);
    }
}

namespace {
// The one active setter of the current world.
constinit engine::WorldLocal<engine::Ref<LocalizationLanguageSetter>> s_activeSetter;
}  // namespace

bool LocalizationLanguageSetter::IsActive() const { return s_activeSetter->Get() == this; }

// The first setter enabled keeps the slot. One enabled later does not take over when the first is
// disabled; it has to be enabled again.
void LocalizationLanguageSetter::OnEnable() {
    if (!s_activeSetter->Get()) *s_activeSetter = engine::Ref<LocalizationLanguageSetter>(this);
}

void LocalizationLanguageSetter::OnDisable() {
    if (IsActive()) *s_activeSetter = engine::Ref<LocalizationLanguageSetter>();
}

}  // namespace game
