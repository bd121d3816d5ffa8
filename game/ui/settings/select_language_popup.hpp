#pragma once
// The language list: one item per language of the phrase store, each named
// in its own language. Confirming a choice saves it as "SelectLanguage" and
// loads the scene "Restart" (the soft restart), after which the game starts
// in that language.
//
// Items are named after their language (LanguageItem_<id>), so scripts can
// tap a given one.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/graphic.hpp"
#include "game/ui/popup/back_button_handler.hpp"

namespace game {

class LanguageItem : public engine::Cloneable<LanguageItem> {
    ENGINE_HANDLERS(LanguageItem, engine::Behaviour, table) {
        table.Add("OnClick_Select", &LanguageItem::OnClick_Select);
    }

public:
    enum class State : int32_t { Enable = 0, Disable = 1 };

    static constexpr const char* kConfirmPhrase = "SETTING_LANGUAGE_SELECT_CONFIRM";
    static constexpr const char* kNamePhrase = "SETTING_LANGUAGE";

    // Scene data: the face of the current language and that of the others.
    engine::Ref<engine::GameObject> i_objEnable;
    engine::Ref<engine::Text> i_txtEnable;
    engine::Ref<engine::GameObject> i_objDisable;
    engine::Ref<engine::Text> i_txtDisable;
    std::string currentLanguageText;  // the language this item stands for

    // Shows the state's face; both faces name the language in its own words.
    void SetUI(State state, const std::string& language);
    void SetState(State state);
    State CurrentState() const { return m_state; }

    // Asks to confirm; on OK raises selectLanguageHandler with this item.
    void OnClick_Select();

    void VisitReferences(engine::ReferenceVisitor& v) override {
        v(i_objEnable);
        v(i_txtEnable);
        v(i_objDisable);
        v(i_txtDisable);
    }

private:
    State m_state = State::Disable;
};

class SelectLanguagePopup : public engine::Behaviour, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(SelectLanguagePopup, engine::Behaviour, table) {
        table.Add("OnClick_Close", &SelectLanguagePopup::OnClick_Close);
    }

public:
    using RestartHook = std::function<void()>;
    static constexpr const char* kRestartScene = "Restart";
    static constexpr const char* kItemNamePrefix = "LanguageItem_";

    // Every language item raises it on a confirmed choice.
    static constinit inline engine::StaticEvent<LanguageItem*> selectLanguageHandler{};

    // Replaces the load of "Restart" (tests count restarts with it); empty
    // restores the load. Nothing in the game sets it.
    static void SetRestartHook(RestartHook hook);

    // Scene data.
    engine::Ref<engine::GameObject> i_objLanguageHolder;
    engine::Ref<engine::GameObject> i_objLanguageItem;  // the item template

    void Open();
    void Close();
    void OnClick_Close() { Close(); }
    void OnClick_BackButton() override { Close(); }

    // Builds the missing items and marks the current language.
    void SetUI();
    void OnSelectLanguage(LanguageItem* item);

    const std::vector<engine::Ref<LanguageItem>>& Items() const { return m_languageList; }
    bool IsSubscribed() const { return m_selectSubscription.Active(); }

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<LanguageItem>> m_languageList;
    engine::Subscription m_selectSubscription;

    static constinit inline engine::WorldLocal<RestartHook> s_restartHook{};
};

}  // namespace game
