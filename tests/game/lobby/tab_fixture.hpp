#pragma once
// A world with a recording back-key stack and tab sets built in code whose
// pages write what happens to them into one shared trace.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "game/lobby/back_key_stack.hpp"
#include "game/lobby/tab_set_builder.hpp"
#include "tests/support/world_fixture.hpp"

namespace lobby_test {

// Holds receivers as handles, like the real stack; Pop of a receiver that is
// not on top is recorded as wrong and still removes the top.
class FakeBackKeyStack : public game::BackKeyStack {
public:
    std::vector<engine::Ref<game::BackKeyReceiver>> entries;
    std::vector<std::string> calls;

    void Push(engine::Ref<game::BackKeyReceiver> receiver, bool isPrevClose) override {
        calls.push_back(isPrevClose ? "push prev-close" : "push");
        entries.push_back(std::move(receiver));
    }
    void Pop(engine::Ref<game::BackKeyReceiver> receiver) override {
        if (entries.empty()) {
            calls.push_back("pop empty");
            return;
        }
        calls.push_back(entries.back() == receiver ? "pop" : "pop wrong");
        entries.pop_back();
    }
    // The back key: the top receiver closes itself.
    void PressBack() {
        if (entries.empty()) return;
        if (game::BackKeyReceiver* top = entries.back().Get()) top->OnClick_BackButton();
    }
    size_t Count(const engine::Ref<game::BackKeyReceiver>& receiver) const {
        size_t n = 0;
        for (const auto& e : entries) n += e == receiver ? 1 : 0;
        return n;
    }
};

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
        stack = std::make_shared<FakeBackKeyStack>();
        game::SetBackKeyStack(stack);
    }

    Set MakeSet(int pages, const std::string& name = "Store") {
        Set set = game::MakeTabSet<game::TabManager, TracePage>(name, pages);
        for (auto& page : set.pages) page->trace = &trace;
        return set;
    }
    static engine::Ref<game::BackKeyReceiver> AsReceiver(const engine::Ref<game::TabManager>& window) {
        return engine::Ref<game::BackKeyReceiver>(window.Get(), static_cast<game::BackKeyReceiver*>(window.Get()));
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

    std::shared_ptr<FakeBackKeyStack> stack;
    std::vector<std::string> trace;
};

}  // namespace lobby_test
