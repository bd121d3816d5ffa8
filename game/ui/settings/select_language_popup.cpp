/*
 * Lists the languages of the phrase store and turns a confirmed choice into a saved preference and
 * a restart. SetUI fills the holder with copies of the item template and gives each a language; a
 * tap on an item opens the confirm dialog, whose OK raises the static selectLanguageHandler with
 * that item. The popup subscribes to this event in Awake, so it must have been woken before it can
 * take a choice. OnSelectLanguage then marks the item, saves its language id and restarts. Items
 * are kept between openings and reused by index.
 */
#include "game/ui/settings/select_language_popup.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/text/format.hpp"
#include "game/core/player_prefs.hpp"
#include "game/data/localization/localization_manager.hpp"
#include "game/data/player_prefs_key.hpp"
#include "game/ui/popup/confirm_popup.hpp"

namespace game {

namespace {

std::string_view UICategory() { return CategoryName(DISPLAYSTRING_CATEGORY_TYPE::UI); }

void SetFace(const engine::Ref<engine::GameObject>& face, bool show) {
    if (engine::GameObject* go = face.Get()) go->SetActive(show);
}

}  // namespace

// --- LanguageItem ------------------------------------------------------------

void LanguageItem::SetState(State state) {
    m_state = state;
    // Both faces are set on each call, so a change of state also hides the face shown before.
    SetFace(i_objEnable, state == State::Enable);
    SetFace(i_objDisable, state == State::Disable);
}

void LanguageItem::SetUI(State state, const std::string& language) {
    // OnClick_Select puts this id into the question and OnSelectLanguage saves it, so it stays the
    // id even though the label shows a translated name.
    currentLanguageText = language;
    SetState(state);
    std::string name;
    if (auto phrase = LocalizationManager::Instance().GetPhrase_Language(UICategory(), kNamePhrase, language)) {
        name = phrase->Text();
    } else {
        engine::Log::Warning("LanguageItem: no \"" + std::string(kNamePhrase) + "\" in " + language +
                             "; the item shows the language id");
        name = language;
    }
    if (engine::Text* t = i_txtEnable.Get()) t->text = name;
    if (engine::Text* t = i_txtDisable.Get()) t->text = name;
}

void LanguageItem::OnClick_Select() {
    ConfirmPopup* confirm = ConfirmPopup::Instance.Get();
    if (!confirm) {
        engine::Log::Warning("LanguageItem: no confirm dialog; the choice is not taken");
        return;
    }
    const std::string text =
        engine::Format(LocalizationManager::Instance().GetText(UICategory(), kConfirmPhrase), currentLanguageText);
    // The answer may come after this item is gone, so the callback holds a Ref and resolves it
    // again; for a destroyed item nothing is raised.
    const engine::Ref<LanguageItem> self(this);
    confirm->Open(ConfirmText(""), ConfirmText::Phrase(kConfirmPhrase, text),
                  ConfirmPopup::ON_CLOSE_CONFIRMPOPUP(engine::Receiver(self),
                                                      [self](ConfirmPopup::RESULT result) {
                                                          if (result != ConfirmPopup::RESULT::OK) return;
                                                          if (LanguageItem* item = self.Get()) {
                                                              SelectLanguagePopup::selectLanguageHandler->Raise(item);
                                                          }
                                                      }),
                  ConfirmPopup::BUTTON_TYPE::CANCEL_OK);
}

// --- SelectLanguagePopup -----------------------------------------------------

void SelectLanguagePopup::SetRestartHook(RestartHook hook) { *s_restartHook = std::move(hook); }

void SelectLanguagePopup::Awake() {
    m_selectSubscription = selectLanguageHandler->Subscribe(this, &SelectLanguagePopup::OnSelectLanguage);
}

void SelectLanguagePopup::Open() {
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        handler->Push(this, false);
    } else {
        engine::Log::Warning("SelectLanguagePopup: no back-key handler; the list opens without the back key");
    }
    gameObject().SetActive(true);
    SetUI();
}

void SelectLanguagePopup::Close() {
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    if (handler && handler->Contains(this)) handler->Pop(this);
    gameObject().SetActive(false);
}

void SelectLanguagePopup::SetUI() {
    LocalizationManager& phrases = LocalizationManager::Instance();
    const std::vector<std::string> languages = phrases.GetLanguageList();
    // Items of a list that went with its scene are rebuilt.
    std::erase_if(m_languageList, [](const engine::Ref<LanguageItem>& item) { return !item.Get(); });
    const engine::GameObject* itemTemplate = i_objLanguageItem.Get();
    engine::GameObject* holder = i_objLanguageHolder.Get();
    // Only the shortfall is built: with 12 languages and 5 live items seven copies are made, and
    // on a reopening with all 12 alive the loop does not run.
    while (m_languageList.size() < languages.size()) {
        if (!itemTemplate || !holder) {
            engine::Log::Error("SelectLanguagePopup: no item template or holder; the list stays short");
            break;
        }
        engine::GameObject* copy = engine::Instantiate(*itemTemplate, &holder->transform());
        copy->transform().SetLocalPosition(engine::Vector3());
        copy->transform().SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
        // A copy may come out inactive like its template, so it is switched on here.
        copy->SetActive(true);
        LanguageItem* item = copy->GetComponent<LanguageItem>();
        if (!item) {
            engine::Log::Error("SelectLanguagePopup: the item template has no LanguageItem");
            // A copy that cannot act as an item is removed again, and the loop ends because
            // further copies of the same template would fail alike.
            engine::Destroy(copy);
            break;
        }
        m_languageList.emplace_back(item);
    }
    const std::string current = phrases.Language();
    // Both bounds are needed: the list can be shorter than the languages after a break above, or
    // hold more items than the store has languages.
    for (size_t i = 0; i < m_languageList.size() && i < languages.size(); ++i) {
        const LanguageItem::State state =
            languages[i] == current ? LanguageItem::State::Enable : LanguageItem::State::Disable;
        m_languageList[i]->SetUI(state, languages[i]);
        m_languageList[i]->gameObject().SetName(kItemNamePrefix + languages[i]);
    }
}

void SelectLanguagePopup::OnSelectLanguage(LanguageItem* item) {
    if (!item) {
        engine::Log::Warning("SelectLanguagePopup: a choice without an item is ignored");
        return;
    }
    bool found = false;
    for (const auto& ref : m_languageList) {
        LanguageItem* each = ref.Get();
        if (!each) continue;
        const bool chosen = each == item;
        found = found || chosen;
        // Moves the mark to the chosen item at once, without waiting for the restart.
        each->SetState(chosen ? LanguageItem::State::Enable : LanguageItem::State::Disable);
    }
    // The event is static, so the item may belong to another list. Its language is still saved and
    // the restart still follows.
    if (!found) {
        engine::Log::Warning("SelectLanguagePopup: the chosen item is not in this list");
    }
    // Has to come before the restart, which brings the game up in the saved language.
    PlayerPrefsManager::Instance().SetString(PlayerPrefsKey::SELECT_LANGUAGE, item->currentLanguageText);
    // Ends the subscription with the first choice, so another one raised before the restart takes
    // effect is not handled by this popup.
    m_selectSubscription.Reset();
    if (const RestartHook& hook = *s_restartHook) {
        hook();
    } else {
        engine::SceneManager::LoadScene(kRestartScene);
    }
}

}  // namespace game
