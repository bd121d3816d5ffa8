#pragma once
// A world with the real back-key handler and tab sets built in code whose
// pages write what happens to them into one shared trace.

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "game/ui/popup/back_button_handler.hpp"
#include "game/ui/tab/tab_set_builder.hpp"
#include "tests/support/world_fixture.hpp"

namespace tab_test {

// Companions may carry one: records whether its object, and the page it
// belongs to, were still active.
class TidyUp : public engine::Cloneable<TidyUp>, public game::INeedOnPreDisabled {
public:
    std::vector<std::string>* trace = nullptr;
    engine::Ref<engine::GameObject> page;
    void OnPreDisabled() override {
        trace->push_back("tidy " + gameObject().Name() + (gameObject().ActiveSelf() ? " (on" : " (off") +
                         (page && page->ActiveSelf() ? ", page on)" : ", page off)"));
    }
    void VisitReferences(engine::ReferenceVisitor& v) override { v(page); }
};

class TracePage : public engine::Cloneable<TracePage, game::TabWindow> {
public:
    std::vector<std::string>* trace = nullptr;
    void Close() override {
        if (trace) trace->push_back("close " + gameObject().Name());
        game::TabWindow::Close();
    }
    void VisitReferences(engine::ReferenceVisitor& v) override { game::TabWindow::VisitReferences(v); }

protected:
    void OnOpen() override {
        if (trace) trace->push_back("open " + gameObject().Name());
    }
};

class TabTest : public testing_support::WorldTest {
protected:
    using Set = game::TabSet<game::TabManager, TracePage>;

    void SetUp() override {
        WorldTest::SetUp();
        handler = engine::GameObject::Create("BackButtonHandler")->AddComponent<game::BackButtonHandler>();
    }

    Set MakeSet(int pages, const std::string& name = "Store") {
        Set set = game::MakeTabSet<game::TabManager, TracePage>(name, pages);
        for (auto& page : set.pages) page->trace = &trace;
        return set;
    }
    // Which pages and companions are showing, as "10" for page 0 of two.
    static std::string Showing(const Set& set) {
        std::string out;
        for (size_t i = 0; i < set.pages.size(); ++i) {
            const bool page = set.pages[i]->gameObject().ActiveSelf() && set.pages[i]->IsOpen();
            const bool companion = set.highlights[i]->ActiveSelf();
            out += page && companion ? '1' : (!page && !companion ? '0' : '?');
        }
        return out;
    }

    engine::Ref<game::BackButtonHandler> handler;
    std::vector<std::string> trace;
};

}  // namespace tab_test
