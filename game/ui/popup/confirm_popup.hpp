#pragma once
// ConfirmPopup: the one confirm dialog of a scene. Every yes/no question,
// notice and simple reward notice of the game passes through it. It sits on
// the back-key stack while open; the back key answers "cancel".
//
// Opening it while it is already open refills texts, rows and callback
// without a second push, so a later back key never reaches a stale entry.
// The close callback stays stored after a close (the "next" flags reuse it)
// until the next Open replaces it.
//
// Each Open writes the trace line "confirm <phrase key>" with its message's
// phrase key (or the message itself when it is not a phrase).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/ui/graphic.hpp"
#include "game/data/item_data_manager.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/popup/popup_animation.hpp"

namespace game {

// A text the dialog shows and, when it comes from the UI phrases, its key.
struct ConfirmText {
    ConfirmText() = default;
    ConfirmText(std::string literal) : text(std::move(literal)) {}
    ConfirmText(const char* literal) : text(literal ? literal : "") {}

    // The "UI" phrase in the current language.
    static ConfirmText Phrase(std::string_view key);
    // A phrase the caller has already filled in ({0} and so on).
    static ConfirmText Phrase(std::string_view key, std::string filledText);

    std::string text;
    std::string phraseKey;  // empty for a literal text
};

class ConfirmPopup : public engine::Behaviour, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(ConfirmPopup, engine::Behaviour, table) {
        table.Add("OnClick_OK", &ConfirmPopup::OnClick_OK);
        table.Add("OnClick_Cancel", &ConfirmPopup::OnClick_Cancel);
    }

public:
    enum class BUTTON_TYPE : int32_t { CANCEL_OK = 0, OK = 1, Exit = 2, MAX = 3 };
    enum class RESULT : int32_t { CANCEL = 0, OK = 1, MAX = 2 };
    using ON_CLOSE_CONFIRMPOPUP = engine::Callback<RESULT>;

    static constexpr const char* kOkPhrase = "BUTTON_CONFIRM";
    static constexpr const char* kCancelPhrase = "EXIT_CANCEL";

    // The newest dialog made.
    static inline engine::Ref<ConfirmPopup> Instance;

    // Scene data.
    engine::Ref<engine::GameObject> i_objConfirmPopup;  // the dialog's root
    engine::Ref<engine::GameObject> i_objButtonType_CancelOK;
    engine::Ref<engine::GameObject> i_objButtonType_OK;
    engine::Ref<engine::GameObject> i_objButtonType_Exit;
    engine::Ref<engine::GameObject> i_objTitle;
    engine::Ref<engine::Text> i_txtTitle;
    engine::Ref<engine::GameObject> i_objContents;
    engine::Ref<engine::Text> i_txtContents;
    std::vector<engine::Ref<engine::Text>> i_txtOK;      // every OK label
    std::vector<engine::Ref<engine::Text>> i_txtCancel;  // every cancel label
    engine::Ref<engine::Image> i_imgReward;
    engine::Ref<engine::Text> i_txtReward;
    engine::Ref<PopupAnimation> popupAnimation;  // optional

    void Open(const ConfirmText& strTitle, const ConfirmText& strContents, ON_CLOSE_CONFIRMPOPUP fnOnCloseConfirmPopup,
              BUTTON_TYPE eButtonType, bool isNextOK = false, bool isNextCancel = false);
    void OpenReward(ITEM_PREDEFINED_ID nRewardItemID, int64_t nRewardCount, const ConfirmText& strTitle,
                    const ConfirmText& strContents, ON_CLOSE_CONFIRMPOPUP fnOnCloseConfirmPopup);
    void ChangeContent(const ConfirmText& strTitle, const ConfirmText& strContents,
                       ON_CLOSE_CONFIRMPOPUP fnOnCloseConfirmPopup, BUTTON_TYPE eButtonType, bool isNextOK = false,
                       bool isNextCancel = false);
    void SetText(const std::string& strTitle, const std::string& strContents);

    void Close(RESULT eResult);
    void CloseAction(RESULT eResult);
    void CloseForce();
    void Hide();

    void OnClick_OK();
    void OnClick_Cancel();
    void OnClick_BackButton() override;

    void DataClear();

    // Root active.
    bool IsOpen() const;
    bool HasCallback() const { return m_fnOnCloseConfirmPopup.IsSet(); }
    bool isNextOk() const { return m_isNextOk; }
    bool isNextCancel() const { return m_isNextCancel; }

protected:
    void Awake() override;

private:
    void PushOnce();
    void ShowRows(BUTTON_TYPE eButtonType);
    void ShowReward(bool show);
    static void SetRow(const engine::Ref<engine::GameObject>& row, bool show);
    static void Trace(const ConfirmText& contents);

    engine::CallbackField<RESULT> m_fnOnCloseConfirmPopup;
    bool m_isNextOk = false;
    bool m_isNextCancel = false;
};

}  // namespace game
