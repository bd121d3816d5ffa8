#pragma once
// Scene components that show one phrase of the store, named by category
// and phrase id in the scene.
#include <string>

#include "engine/event/event.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/data/localization/localization_manager.hpp"

namespace game {

class LocalizedBehaviour : public engine::Behaviour {
public:
    std::string CategoryId;
    std::string PhraseId;

    // Looks the phrase up again and shows it.
    void OnPropertyChanged();

    // Called by the store's change event. The refresh waits for the next
    // frame, so that the tables loaded together with the change are in.
    void OnLanguageChanged();

    // Shows the phrase, or the kind's fallback when there is none.
    virtual void UpdateDisplay(const PhrasePtr& phrase) = 0;

protected:
    LocalizedBehaviour() = default;
    LocalizedBehaviour(const LocalizedBehaviour& other)
        : engine::Behaviour(other), CategoryId(other.CategoryId), PhraseId(other.PhraseId) {}

    void Start() override;
    void Update() override;

private:
    engine::Subscription m_languageChanged;
    bool m_refreshPending = false;
};

class LocalizedTextComponent : public engine::Cloneable<LocalizedTextComponent, LocalizedBehaviour> {
public:
    static constexpr const char* MISSING_TEXT = "@@@@@";

    bool AllowFallback = false;
    std::string FallbackText;

    void VisitReferences(engine::ReferenceVisitor&) override {}

    // The phrase's text on the text widget of this object; without a phrase
    // the fallback text, or "@@@@@" when no fallback is allowed.
    void UpdateDisplay(const PhrasePtr& phrase) override;
};

class LocalizedImageComponent : public engine::Cloneable<LocalizedImageComponent, LocalizedBehaviour> {
public:
    bool AllowFallback = false;
    std::string FallbackSprite;  // a sprite resource name

    void VisitReferences(engine::ReferenceVisitor&) override {}

    // The phrase's sprite on the image of this object (none when the phrase
    // carries no sprite); without a phrase the fallback sprite, or none.
    void UpdateDisplay(const PhrasePtr& phrase) override;
};

class LocalizedAudioSourceComponent : public engine::Cloneable<LocalizedAudioSourceComponent, LocalizedBehaviour> {
public:
    bool AllowFallback = false;
    std::shared_ptr<const engine::AudioClip> FallbackAudioClip;

    void VisitReferences(engine::ReferenceVisitor&) override {}

    // The phrase's clip on the audio source of this object (none when the
    // phrase carries no clip); without a phrase the fallback clip, or none.
    void UpdateDisplay(const PhrasePtr& phrase) override;
};

// Marks one language setter as the active one while it is enabled. Nothing
// in the game reads it yet.
class LocalizationLanguageSetter : public engine::Cloneable<LocalizationLanguageSetter> {
public:
    std::string Language;

    bool IsActive() const;

    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
