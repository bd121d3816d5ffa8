#pragma once
// A window with tab pages: shows one page at a time, sits on the back-key
// stack while open, and can run a close callback.
//
// The close callback belongs to the opening that passed it: Close runs it
// once and drops it, and an opening without one drops any left from before,
// so a callback never fires for somebody else's later opening. CloseForce
// neither runs nor drops it.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"
#include "engine/scene/cloneable.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/tab/tab_window.hpp"

namespace game {

class TabManager : public engine::Cloneable<TabManager>, public BackButtonHandler::IBackButtonReceiver {
    ENGINE_HANDLERS(TabManager, engine::Behaviour, table) {
        table.Add("OnClick_Close", &TabManager::OnClick_Close);
        table.Add("OpenTab", static_cast<void (TabManager::*)(int)>(&TabManager::OpenTab));
    }

public:
    using closeEvent = engine::Callback<>;

    // The pages; a page's tab index is its place here.
    std::vector<engine::Ref<TabWindow>> i_listTabWindow;

    // Registers on the back-key stack, shows the window and opens page 0.
    void Open(bool isPrevClose);
    // As Open(isPrevClose), with a callback for the Close that ends this opening.
    void Open(closeEvent onClose, bool isPrevClose);
    // Opens at page n.
    void Open(int n, bool isPrevClose);
    // A lone number would silently turn into the bool overload.
    void Open(int) = delete;

    // An index outside the pages is logged and every page closes.
    void OpenTab(int nTabIndex);
    // Closes every other page (open or not), then opens this one; a page not
    // in the list, or none, only closes them all.
    void OpenTab(const engine::Ref<TabWindow>& objOpen);

    // Off the stack, every page closed, window hidden, then the callback.
    void Close();
    // Every page closed and the window hidden; stack and callback untouched.
    void CloseForce();
    // Every page closed; the window stays shown and registered.
    void CloseAll();

    void OnClick_BackButton() override { Close(); }
    void OnClick_Close() { Close(); }

    bool HasCloseEvent() const { return m_closeEvent.IsSet(); }

    void VisitReferences(engine::ReferenceVisitor& v) override {
        for (auto& page : i_listTabWindow) v(page);
    }

private:
    void OpenWindow(int tab, bool isPrevClose);

    engine::CallbackField<> m_closeEvent;
};

}  // namespace game
