/*
 * Shows a window of tab pages, one page at a time. The public Open overloads settle the close
 * callback first and then meet in OpenWindow, which registers the back key, activates the window
 * and selects a page. The index form of OpenTab only resolves a page; the Ref form does the
 * switching, and an empty Ref closes every page for Close, CloseForce and CloseAll.
 */
#include "game/ui/tab/tab_manager.hpp"

#include <string>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/popup/back_key.hpp"

namespace game {

void TabManager::Open(bool isPrevClose) {
    m_closeEvent.Reset();
    OpenWindow(0, isPrevClose);
}

void TabManager::Open(closeEvent onClose, bool isPrevClose) {
    m_closeEvent = std::move(onClose);
    OpenWindow(0, isPrevClose);
}

void TabManager::Open(int n, bool isPrevClose) {
    m_closeEvent.Reset();
    OpenWindow(n, isPrevClose);
}

void TabManager::OpenWindow(int tab, bool isPrevClose) {
    PushBackKey(this, isPrevClose, "TabManager");
    gameObject().SetActive(true);
    OpenTab(tab);
}

void TabManager::OpenTab(int nTabIndex) {
    // With three pages, 0 to 2 pass, while -1 and 3 are logged. An empty list rejects even 0.
    if (nTabIndex < 0 || static_cast<size_t>(nTabIndex) >= i_listTabWindow.size()) {
        engine::Log::Error("TabManager " + Name() + ": no tab " + std::to_string(nTabIndex) + " of " +
                           std::to_string(i_listTabWindow.size()) + ", showing none");
        OpenTab(engine::Ref<TabWindow>());
        return;
    }
    OpenTab(i_listTabWindow[static_cast<size_t>(nTabIndex)]);
}

void TabManager::OpenTab(const engine::Ref<TabWindow>& objOpen) {
    // Copied: a page's Close or OnOpen may change the list.
    const std::vector<engine::Ref<TabWindow>> pages = i_listTabWindow;
    // The index form passes a reference into the list itself, which would dangle if a Close
    // changed the list.
    const engine::Ref<TabWindow> chosen = objOpen;
    bool found = false;
    for (const auto& page : pages) {
        TabWindow* p = page.Get();
        if (!p) continue;
        if (chosen.IsAlive() && page == chosen) {
            found = true;
            continue;
        }
        p->Close();
    }
    if (found) {
        // Opened after the others have closed, so a companion shared by two pages ends switched
        // on. Get is asked again because one of those Close calls may have destroyed the page.
        if (TabWindow* p = chosen.Get()) p->Open();
    }
}

void TabManager::Close() {
    PopBackKey(this, "TabManager");
    CloseForce();
    // Taken out first: the callback may open this window again with a new one.
    closeEvent onClose = std::move(m_closeEvent);
    m_closeEvent.Reset();
    onClose.Invoke();
}

void TabManager::CloseForce() {
    OpenTab(engine::Ref<TabWindow>());
    gameObject().SetActive(false);
}

void TabManager::CloseAll() { OpenTab(engine::Ref<TabWindow>()); }

}  // namespace game
