#pragma once
// Builds the language, consent, country and forum popups in code, as the
// start-up and settings scenes hold them: each under a popup canvas, closed
// until opened. Buttons call the popups' handlers through scene bindings.

#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/selectable.hpp"
#include "game/ui/settings/country_popup.hpp"
#include "game/ui/settings/gdpr_popup.hpp"
#include "game/ui/settings/naver_cafe_popup.hpp"
#include "game/ui/settings/select_language_popup.hpp"

namespace game {

struct SelectLanguageParts {
    engine::Ref<SelectLanguagePopup> popup;
    engine::Ref<engine::Button> close;
};

struct GDPRParts {
    engine::Ref<GDPR> popup;
    engine::Ref<engine::Button> titleAgree, titleDisagree;    // start-up answers
    engine::Ref<engine::Button> optionAgree, optionDisagree;  // settings answers
    engine::Ref<engine::Button> close;                        // disagree with the close flag
    engine::Ref<engine::Button> quitYes, quitNo;
    engine::Ref<engine::Button> learnMore;
};

struct CountryParts {
    engine::Ref<Country> popup;
    engine::Ref<CountryList> list;
    engine::Ref<VScrollPanelManager> panel;  // the rows' scroll panel
    engine::Ref<engine::Button> close;
};

// Subscribed to language choices from the start (it wakes at once).
SelectLanguageParts BuildSelectLanguagePopup(engine::Transform& canvas);
GDPRParts BuildGDPRPopup(engine::Transform& canvas);
// The rows go into a vertical scroll panel built with the popup.
CountryParts BuildCountryPopup(engine::Transform& canvas);
engine::Ref<NaverCafePopup> BuildNaverCafePopup(engine::Transform& canvas);

}  // namespace game
