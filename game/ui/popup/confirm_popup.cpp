/*
 * Drives a scene's confirm dialog. An opening call registers it with the back-key handler, stores
 * the callback, fills texts and button rows, and activates the root. A button or the back key then
 * ends in one of two ways: with the matching next flag set, the callback runs and the dialog stays
 * up; otherwise Close plays the optional hide motion and CloseAction pops, hides and reports the
 * result. The callback and flags outlive a close, so each opening call sets them again.
 */
#include "game/ui/popup/confirm_popup.hpp"

#include "engine/core/log.hpp"
#include "game/data/localization/localization_manager.hpp"

namespace game {

namespace {

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

}  // namespace

// The wording is resolved here, once: a ConfirmText kept across a language change still holds the
// earlier text.
ConfirmText ConfirmText::Phrase(std::string_view key) {
    return Phrase(key, LocalizationManager::Instance().GetUIText(key));
}

ConfirmText ConfirmText::Phrase(std::string_view key, std::string filledText) {
    ConfirmText t;
    t.text = std::move(filledText);
    t.phraseKey = std::string(key);
    return t;
}

void ConfirmPopup::Awake() {
    Instance = engine::Ref<ConfirmPopup>(this);
    const std::string ok = LocalizationManager::Instance().GetUIText(kOkPhrase);
    const std::string cancel = LocalizationManager::Instance().GetUIText(kCancelPhrase);
    for (const auto& label : i_txtOK) SetLabel(label, ok);
    for (const auto& label : i_txtCancel) SetLabel(label, cancel);
    // An Open that ran before the dialog first woke is not undone.
    const BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    // Either sign of an earlier Open is enough: the callback may have been left unset, and without
    // a handler there is no stack entry to find.
    const bool opened = handler && handler->Contains(this);
    if (!m_fnOnCloseConfirmPopup.IsSet() && !opened) Hide();
}

void ConfirmPopup::Trace(const ConfirmText& contents) {
    engine::Log::Trace("confirm " + (contents.phraseKey.empty() ? contents.text : contents.phraseKey));
}

void ConfirmPopup::PushOnce() {
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    if (!handler) {
        engine::Log::Warning("ConfirmPopup: no back-key handler; the dialog opens without the back key");
        return;
    }
    // Already open: refilled in place, so no stale entry is left behind.
    if (handler->Contains(this)) return;
    handler->Push(this, false);
}

void ConfirmPopup::SetRow(const engine::Ref<engine::GameObject>& row, bool show) {
    if (engine::GameObject* go = row.Get()) go->SetActive(show);
}

// Each real type sets all three rows, because the previous use may have left a different one
// active.
void ConfirmPopup::ShowRows(BUTTON_TYPE eButtonType) {
    switch (eButtonType) {
        case BUTTON_TYPE::CANCEL_OK:
            SetRow(i_objButtonType_CancelOK, true);
            SetRow(i_objButtonType_OK, false);
            SetRow(i_objButtonType_Exit, false);
            break;
        case BUTTON_TYPE::OK:
            SetRow(i_objButtonType_CancelOK, false);
            SetRow(i_objButtonType_OK, true);
            SetRow(i_objButtonType_Exit, false);
            break;
        case BUTTON_TYPE::Exit:
            SetRow(i_objButtonType_CancelOK, false);
            SetRow(i_objButtonType_OK, false);
            SetRow(i_objButtonType_Exit, true);
            break;
        default:
            // No row of its own: the rows of the last use stay.
            break;
    }
}

void ConfirmPopup::ShowReward(bool show) {
    if (engine::Image* image = i_imgReward.Get()) image->gameObject().SetActive(show);
    if (engine::Text* text = i_txtReward.Get()) text->gameObject().SetActive(show);
}

// An empty title switches its object off, while empty contents only blank the label.
void ConfirmPopup::SetText(const std::string& strTitle, const std::string& strContents) {
    if (engine::GameObject* title = i_objTitle.Get()) title->SetActive(!strTitle.empty());
    SetLabel(i_txtTitle, strTitle);
    SetLabel(i_txtContents, strContents);
}

void ConfirmPopup::Open(const ConfirmText& strTitle, const ConfirmText& strContents,
                        ON_CLOSE_CONFIRMPOPUP fnOnCloseConfirmPopup, BUTTON_TYPE eButtonType, bool isNextOK,
                        bool isNextCancel) {
    PushOnce();
    m_fnOnCloseConfirmPopup = std::move(fnOnCloseConfirmPopup);
    SetText(strTitle.text, strContents.text);
    m_isNextOk = isNextOK;
    m_isNextCancel = isNextCancel;
    // An earlier OpenReward on this same dialog may have left the icon and count active.
    ShowReward(false);
    ShowRows(eButtonType);
    if (engine::GameObject* root = i_objConfirmPopup.Get()) root->SetActive(true);
    Trace(strContents);
}

void ConfirmPopup::OpenReward(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount, const ConfirmText& strTitle,
                              const ConfirmText& strContents, ON_CLOSE_CONFIRMPOPUP fnOnCloseConfirmPopup) {
    PushOnce();
    m_fnOnCloseConfirmPopup = std::move(fnOnCloseConfirmPopup);
    ShowReward(true);
    SetText(strTitle.text, strContents.text);
    // Assigned to the image even when no item or sprite is found, so the icon of an earlier reward
    // does not remain. Only a missing item is logged.
    std::string icon;
    if (ItemDataPtr item = ItemDataManager::Instance().GetById(nRewardItemID)) {
        if (auto sprite = item->IconSprite()) icon = sprite->name;
    } else {
        engine::Log::Warning("ConfirmPopup.OpenReward: no item " + std::to_string(ToInt(nRewardItemID)) +
                             "; the reward shows no icon");
    }
    if (engine::Image* image = i_imgReward.Get()) image->sprite = icon;
    SetLabel(i_txtReward, "x " + std::to_string(nRewardCount));
    // OK must close a reward notice. Its row has no cancel button, yet the back key still answers
    // CANCEL, so the callback has to expect both results.
    m_isNextOk = false;
    m_isNextCancel = false;
    ShowRows(BUTTON_TYPE::OK);
    if (engine::GameObject* root = i_objConfirmPopup.Get()) root->SetActive(true);
    Trace(strContents);
}

// Swaps the content of a dialog that is already up, as a callback can do when a next flag kept it
// open. Unlike Open, it does not push onto the back-key stack, touch the reward parts or write a
// trace line.
void ConfirmPopup::ChangeContent(const ConfirmText& strTitle, const ConfirmText& strContents,
                                 ON_CLOSE_CONFIRMPOPUP fnOnCloseConfirmPopup, BUTTON_TYPE eButtonType, bool isNextOK,
                                 bool isNextCancel) {
    m_fnOnCloseConfirmPopup = std::move(fnOnCloseConfirmPopup);
    SetText(strTitle.text, strContents.text);
    m_isNextOk = isNextOK;
    m_isNextCancel = isNextCancel;
    // The Exit row is touched only by Exit itself.
    switch (eButtonType) {
        case BUTTON_TYPE::Exit:
            SetRow(i_objButtonType_CancelOK, false);
            SetRow(i_objButtonType_OK, false);
            SetRow(i_objButtonType_Exit, true);
            break;
        case BUTTON_TYPE::OK:
            SetRow(i_objButtonType_CancelOK, false);
            SetRow(i_objButtonType_OK, true);
            break;
        case BUTTON_TYPE::CANCEL_OK:
            SetRow(i_objButtonType_CancelOK, true);
            SetRow(i_objButtonType_OK, false);
            break;
        default: break;
    }
    if (engine::GameObject* root = i_objConfirmPopup.Get()) root->SetActive(true);
}

// For a two-step question, Open with isNextOK true: the first OK only invokes the callback. If
// that calls ChangeContent with the default flags, the second OK goes through Close.
void ConfirmPopup::OnClick_OK() {
    if (!m_isNextOk) {
        Close(RESULT::OK);
        return;
    }
    m_fnOnCloseConfirmPopup.Invoke(RESULT::OK);
}

void ConfirmPopup::OnClick_Cancel() {
    if (!m_isNextCancel) {
        Close(RESULT::CANCEL);
        return;
    }
    m_fnOnCloseConfirmPopup.Invoke(RESULT::CANCEL);
}

// The back key obeys the cancel flag too: with m_isNextCancel set, it runs the callback and leaves
// the dialog open.
void ConfirmPopup::OnClick_BackButton() { OnClick_Cancel(); }

// The callback may run before this returns (no animation, or no motion to play) or some frames
// later, so callers must not rely on either.
void ConfirmPopup::Close(RESULT eResult) {
    PopupAnimation* animation = popupAnimation.Get();
    if (!animation) {
        CloseAction(eResult);
        return;
    }
    // The weak handle makes the after-action do nothing if the dialog is destroyed first. The last
    // argument blocks UI touches while the motion runs.
    animation->PlayPopupMotion(PopupAnimation::kHide,
                               engine::Callback<>(engine::Receiver(engine::Ref<ConfirmPopup>(this)),
                                                  [self = engine::Ref<ConfirmPopup>(this), eResult] {
                                                      if (ConfirmPopup* p = self.Get()) p->CloseAction(eResult);
                                                  }),
                               true);
}

void ConfirmPopup::CloseAction(RESULT eResult) {
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    // Only the entry this dialog pushed is popped: a second close of a
    // closed dialog must not take another screen off the stack.
    if (handler && handler->Contains(this)) handler->Pop(this);
    // Popping and hiding come before the callback so that it may Open this same dialog again. In
    // the reverse order, the new question would be popped and hidden at once.
    Hide();
    m_fnOnCloseConfirmPopup.Invoke(eResult);
}

// Skips the hide motion, so the dialog is gone and the callback has had CANCEL by the time this
// returns.
void ConfirmPopup::CloseForce() { CloseAction(RESULT::CANCEL); }

// Switches off the root only; the stack entry, callback and flags stay as they are.
void ConfirmPopup::Hide() {
    if (engine::GameObject* root = i_objConfirmPopup.Get()) root->SetActive(false);
}

void ConfirmPopup::DataClear() {
    m_fnOnCloseConfirmPopup.Reset();
    Instance.Reset();
}

// Still true while the hide motion plays, since the root goes inactive only in CloseAction. A
// missing root counts as closed.
bool ConfirmPopup::IsOpen() const {
    const engine::GameObject* root = i_objConfirmPopup.Get();
    return root && root->ActiveSelf();
}

}  // namespace game
