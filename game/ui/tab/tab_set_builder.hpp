#pragma once
// Builds a tabbed window in code, as the scene would hold it, for screens
// that have no scene file yet and for tests:
//
//   <name>            Window (hidden), full-screen image
//     Close           button bound to OnClick_Close
//     Tab<i>          button + TabButton, bound to OpenTab(i)
//     Page<i>         Page (hidden), full-screen
//     Highlight<i>    image, the companion of Page<i> (outside the page)
//
// Window and Page may be derived types.

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/selectable.hpp"
#include "game/ui/tab/tab_button.hpp"
#include "game/ui/tab/tab_manager.hpp"
#include "game/ui/tab/tab_window.hpp"

namespace game {

template <class Window = TabManager, class Page = TabWindow>
struct TabSet {
    engine::Ref<engine::GameObject> root;
    engine::Ref<Window> window;
    engine::Ref<engine::Button> closeButton;
    std::vector<engine::Ref<Page>> pages;
    std::vector<engine::Ref<engine::Button>> tabButtons;
    std::vector<engine::Ref<engine::GameObject>> highlights;
};

namespace tab_set_detail {
// A full-screen UI object under `parent` (none: a root).
engine::GameObject* MakeNode(const std::string& name, engine::GameObject* parent, bool active, bool image);
// A button bound to `handler` of `target` (with an argument when given).
engine::Button* MakeBoundButton(const std::string& name, engine::GameObject* parent, engine::Component* target,
                                const std::string& handler, engine::MessageArg arg = {});
}  // namespace tab_set_detail

// `parent` may be a canvas object or none.
template <class Window = TabManager, class Page = TabWindow>
TabSet<Window, Page> MakeTabSet(const std::string& name, int pageCount, engine::GameObject* parent = nullptr) {
    using namespace tab_set_detail;
    TabSet<Window, Page> set;
    engine::GameObject* root = MakeNode(name, parent, false, true);
    Window* window = root->AddComponent<Window>();
    set.root = root;
    set.window = window;
    set.closeButton = MakeBoundButton("Close", root, window, "OnClick_Close");
    for (int i = 0; i < pageCount; ++i) {
        engine::Button* tab = MakeBoundButton("Tab" + std::to_string(i), root, window, "OpenTab", i);
        tab->gameObject().AddComponent<TabButton>();
        set.tabButtons.push_back(tab);
    }
    for (int i = 0; i < pageCount; ++i) {
        engine::GameObject* pageObject = MakeNode("Page" + std::to_string(i), root, false, true);
        Page* page = pageObject->AddComponent<Page>();
        engine::GameObject* highlight = MakeNode("Highlight" + std::to_string(i), root, false, true);
        page->i_listEnableTogetherObject.push_back(highlight);
        window->i_listTabWindow.push_back(engine::Ref<TabWindow>(page));
        set.pages.push_back(page);
        set.highlights.push_back(highlight);
    }
    return set;
}

}  // namespace game
