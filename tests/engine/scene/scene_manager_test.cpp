/*
 * Drives scene changes one frame at a time and checks which objects live on, which scene is active
 * and in what order hooks run. A test registers a builder under a name, asks for a load and calls
 * Step; the switch comes at the start of a later frame, where the old scene's objects are torn
 * down before the new builder runs. Probes write lines such as "a1:update@3" to the fixture's
 * journal, and a counter for each simple scene shows how often its builder ran. Kept objects and
 * scene slots made by other code must come through the switch untouched.
 */
#include "engine/scene/scene_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "tests/engine/core/probe.hpp"
#include "tests/support/world_fixture.hpp"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using engine::Transform;
using engine::World;
using testing_support::Journal;
using testing_support::Probe;

namespace {

// A plain component for the find tests; its value also shows that a kept object is still the same
// instance after a load.
class Tally : public engine::Behaviour {
public:
    int value = 0;
};

// The usual keep-the-first-instance pattern: a later copy destroys itself
// while it is being created.
class Singleton : public engine::Behaviour {
public:
    // Static, so it outlives the scenes. A Ref whose object has been destroyed tests false, which
    // lets a later instance take the place.
    static inline Ref<Singleton> s_instance;
    int value = 0;

protected:
    void Awake() override {
        if (s_instance && s_instance.Get() != this) {
            engine::Destroy(&gameObject());
            // Destroy only marks the object, and Awake goes on running. Without this return the
            // duplicate would replace the first instance and be kept as well.
            return;
        }
        s_instance = this;
        engine::DontDestroyOnLoad(&gameObject());
    }
};

// Collects trace lines from its construction to its destruction. There is one sink at a time, and
// its user pointer is this object.
class TraceRecorder {
public:
    TraceRecorder() { engine::log_config::SetTraceSink(&Sink, this); }
    ~TraceRecorder() { engine::log_config::SetTraceSink(nullptr, nullptr); }
    // The sink holds this object's address, and the destructor of a copy would remove the sink
    // while the first recorder still needs it.
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    std::vector<std::string> lines;

private:
    // Log lines reach the trace too; only the trace's own lines count here.
    static void Sink(void* user, std::string_view line) {
        if (!line.starts_with("log ")) static_cast<TraceRecorder*>(user)->lines.emplace_back(line);
    }
};

class SceneTest : public testing_support::WorldTest {
protected:
    Journal journal;
    // A scene that was not built reads as 0, because looking up a missing name adds a zero entry.
    std::map<std::string, int> builds;

    // Object and probe share the name, so journal lines can be matched to objects. An active probe
    // has already run Awake when this returns; callbacks set on the result can catch later hooks
    // only.
    Probe* Make(const std::string& name, Transform* parent = nullptr, bool active = true) {
        return GameObject::Create(name, parent, active)->AddComponent<Probe>(&journal, name);
    }
    // A scene with one probed root object named after it; counts its builds.
    void RegisterSimple(const std::string& scene) {
        // The name is captured by value, because the builder runs at the switch, long after this
        // call has returned.
        SceneManager::Register(scene, [this, scene] {
            ++builds[scene];
            Make(scene + "-root");
        });
    }
    // Keeps the lines of the given frame and later ones. The number is read after the last '@', so
    // "a1:update@3" counts as frame 3.
    Journal From(int64_t frame) const {
        Journal out;
        for (const auto& line : journal) {
            if (std::stoll(line.substr(line.rfind('@') + 1)) >= frame) out.push_back(line);
        }
        return out;
    }
    static std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (GameObject* go : objects) out.push_back(go->Name());
        return out;
    }
};

TEST_F(SceneTest, LoadSwitchesAtNextFrameStartOldHooksFirst) {
    SceneManager::Register("A", [this] {
        Probe* a1 = Make("a1");
        Make("a2", &a1->transform());
    });
    SceneManager::Register("B", [this] { Make("b1"); });
    SceneManager::LoadScene("A");
    // Frame 1: scene A is built here.
    Step();
    ASSERT_EQ(SceneManager::ActiveSceneName(), "A");

    // Code after the call still runs in the old scene.
    std::string nameAfterCall;
    Ref<GameObject> madeAfterCall;
    Probe* a1 = SceneManager::FindObjectOfType<Probe>();
    ASSERT_NE(a1, nullptr);
    a1->onUpdate = [&] {
        // The callback runs in each frame, but the load must be asked for once. Step(3) covers
        // frames 2 to 4, so the request falls in frame 3 and the switch in frame 4.
        if (engine::Time::FrameCount() != 3) return;
        SceneManager::LoadScene("B");
        nameAfterCall = SceneManager::ActiveSceneName();
        madeAfterCall = GameObject::Create("made-after-call");
    };
    Step(3);

    EXPECT_EQ(nameAfterCall, "A");
    // The Ref was assigned, so it is not empty, yet it tests false because its object is gone.
    EXPECT_FALSE(madeAfterCall.IsEmpty());
    EXPECT_FALSE(madeAfterCall);  // made in the old scene, so it went with it
    // Frame 3 finishes in the old scene, late updates included. In frame 4 the child a2 is torn
    // down before its parent a1, and b1 then wakes, starts and updates within the same frame.
    EXPECT_EQ(From(3), (Journal{"a1:update@3", "a2:update@3", "a1:late@3", "a2:late@3", "a2:disable@4", "a2:destroy@4",
                                "a1:disable@4", "a1:destroy@4", "b1:awake@4", "b1:enable@4", "b1:start@4",
                                "b1:update@4", "b1:late@4"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(SceneTest, FirstLoadReplacesTheInitialDefaultScene) {
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Default");
    // Made in frame 0, before any Step, and therefore in the initial scene.
    Make("made-at-boot");
    RegisterSimple("A");
    SceneManager::LoadScene("A");
    Step();
    // The boot object has no start line: it was removed at the beginning of frame 1, before its
    // first Start was due.
    EXPECT_EQ(From(0), (Journal{"made-at-boot:awake@0", "made-at-boot:enable@0", "made-at-boot:disable@1",
                                "made-at-boot:destroy@1", "A-root:awake@1", "A-root:enable@1", "A-root:start@1",
                                "A-root:update@1", "A-root:late@1"}));
    // The slot of the initial scene must be gone too, not just its objects.
    EXPECT_EQ(world().SceneSlots().size(), 1u);
}

TEST_F(SceneTest, LoadKeepsKeptObjectsAndOtherModulesSlots) {
    // Must turn false when its scene goes, rather than point at a destroyed probe.
    static Ref<Probe> s_oldSceneProbe;  // like a static Instance field
    SceneManager::Register("A", [this] {
        GameObject* keeper = GameObject::Create("keeper");
        keeper->AddComponent<Tally>();
        // The child is not kept by a call of its own; it stays because its root does.
        Make("keeper-child", &keeper->transform());
        SceneManager::DontDestroyOnLoad(keeper);
        s_oldSceneProbe = Make("scenery");
    });
    RegisterSimple("B");

    // Another module's slot, such as loaded templates.
    const int foreign = world().CreateSceneSlot("Templates");
    const int before = world().ActiveSceneSlot();
    // New objects go to the active slot, so it is switched for one creation and then put back.
    world().SetActiveSceneSlot(foreign);
    Ref<GameObject> foreignObject(GameObject::Create("template"));
    world().SetActiveSceneSlot(before);

    SceneManager::LoadScene("A");
    Step();
    GameObject* keeper = SceneManager::FindGameObject("keeper");
    ASSERT_NE(keeper, nullptr);
    // Set after the load, so the builder cannot be where the value comes from later.
    keeper->GetComponent<Tally>()->value = 42;
    ASSERT_TRUE(s_oldSceneProbe);

    SceneManager::LoadScene("B");
    // Frame 2 does the switch; frame 3 is a quiet one, in which both probes just update.
    Step(2);
    EXPECT_FALSE(s_oldSceneProbe);
    EXPECT_EQ(SceneManager::FindGameObject("keeper"), keeper);
    EXPECT_EQ(keeper->GetComponent<Tally>()->value, 42);
    EXPECT_EQ(keeper->SceneHandle(), World::kKeptScene);
    EXPECT_TRUE(foreignObject);
    EXPECT_EQ(world().RootsOf(foreign).size(), 1u);
    // The kept child kept updating through the switch and was never torn down.
    Journal keptHooks;
    // Drops the lines that repeat in each frame. What remains is the life of the child, where a
    // disable or destroy line would mean it was torn down.
    for (const auto& line : journal) {
        if (line.starts_with("keeper-child:") && !line.starts_with("keeper-child:update") &&
            !line.starts_with("keeper-child:late")) {
            keptHooks.push_back(line);
        }
    }
    EXPECT_EQ(keptHooks, (Journal{"keeper-child:awake@1", "keeper-child:enable@1", "keeper-child:start@1"}));
    EXPECT_EQ(From(3), (Journal{"keeper-child:update@3", "B-root:update@3", "keeper-child:late@3", "B-root:late@3"}));
}

// Loads the same scene twice. The second build makes a second manager, which must give way to the
// kept one.
TEST_F(SceneTest, DuplicateOfAKeptInstanceDestroysItselfOnReload) {
    std::vector<size_t> foundWhileBuilding;
    SceneManager::Register("A", [&] {
        GameObject::Create("Manager")->AddComponent<Singleton>();
        // The duplicate is marked for destruction at once, so finds skip it.
        foundWhileBuilding.push_back(SceneManager::FindObjectsOfType<Singleton>().size());
    });
    SceneManager::LoadScene("A");
    Step();
    Singleton* first = Singleton::s_instance.Get();
    ASSERT_NE(first, nullptr);
    first->value = 7;

    // Loading the scene that is already active still rebuilds it.
    SceneManager::LoadScene("A");
    Step();
    EXPECT_EQ(Singleton::s_instance.Get(), first);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(SceneManager::FindObjectsOfType<Singleton>(), (std::vector<Singleton*>{first}));
    // The first manager lives in the kept scene and the duplicate is gone, so nothing is left in
    // the slot of the loaded scene.
    EXPECT_TRUE(world().RootsOf(world().ActiveSceneSlot()).empty());
    // One per build: the first time a single manager exists, the second time the duplicate is
    // already marked.
    EXPECT_EQ(foundWhileBuilding, (std::vector<size_t>{1, 1}));
}

TEST_F(SceneTest, ObjectsMadeByDestroyedHooksLandInTheNewScene) {
    Ref<GameObject> orphan;
    SceneManager::Register("A",
                           [&] { Make("a")->onDestroy = [&] { orphan = GameObject::Create("made-in-destroy"); }; });
    RegisterSimple("B");
    SceneManager::LoadScene("A");
    Step();
    // The destroy hook of "a" runs during this switch and creates an object while its own scene is
    // going away.
    SceneManager::LoadScene("B");
    Step();
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->SceneHandle(), world().ActiveSceneSlot());
    // So the next load takes it away rather than keeping it forever.
    SceneManager::LoadScene("B");
    Step();
    EXPECT_FALSE(orphan);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndCompletesAfterConfiguredFrames) {
    // Progress lists the values seen before each Step until the load is done, so its length is
    // also the number of frames the load takes.
    struct Case {
        int frames;  // 0: leave the default
        std::vector<float> progress;
    };
    // Progress is the share of frames that have passed. With 4 frames it reads 0, 0.25, 0.5 and
    // 0.75, and the fourth Step completes the load before another value is taken.
    const Case cases[] = {
        {0, {0.0f, 0.5f}},
        {1, {0.0f}},
        {2, {0.0f, 0.5f}},
        {4, {0.0f, 0.25f, 0.5f, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frames " + std::to_string(c.frames));
        ResetWorld();
        builds.clear();
        RegisterSimple("A");
        RegisterSimple("B");
        SceneManager::LoadScene("A");
        Step();
        if (c.frames > 0) SceneManager::SetAsyncLoadFrames(c.frames);
        EXPECT_EQ(SceneManager::AsyncLoadFrames(), c.frames > 0 ? c.frames : 2);

        engine::AsyncOperationPtr op = SceneManager::LoadSceneAsync("B");
        std::string sceneWhenDone;
        // The callback must run after the switch, so it sees the new scene's name.
        op->OnDone([&] { sceneWhenDone = SceneManager::ActiveSceneName(); });
        std::vector<float> seen;
        // The limit of 10 ends the loop if the load does not finish, so the test fails instead of
        // hanging.
        for (int i = 0; i < 10 && !op->IsDone(); ++i) {
            seen.push_back(op->Progress());
            EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
            // The old scene stays active with its objects in place for as long as the load is
            // waiting.
            EXPECT_NE(SceneManager::FindGameObject("A-root"), nullptr);
            Step();
        }
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(seen, c.progress);
        EXPECT_EQ(sceneWhenDone, "B");
        EXPECT_EQ(builds["B"], 1);
    }
}

// Tries both kinds of load in both positions. The second request decides the target and the
// waiting time.
TEST_F(SceneTest, SecondRequestReplacesThePendingOne) {
    struct Case {
        const char* label;
        bool firstAsync;
        bool secondAsync;
        int framesUntilSwitch;  // counted from the frame of the second request
    };
    // An async load takes the default 2 frames and a plain one takes 1, whatever the first request
    // was.
    const Case cases[] = {
        {"async then async", true, true, 2},
        {"sync then async", false, true, 2},
        {"async then sync", true, false, 1},
        {"sync then sync", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetWorld();
        builds.clear();
        // Made after the reset, so it holds lines from this case alone.
        TraceRecorder trace;
        RegisterSimple("B");
        RegisterSimple("C");

        engine::AsyncOperationPtr first;
        if (c.firstAsync) {
            first = SceneManager::LoadSceneAsync("B");
        } else {
            SceneManager::LoadScene("B");
        }
        engine::AsyncOperationPtr second;
        if (c.secondAsync) {
            second = SceneManager::LoadSceneAsync("C");
        } else {
            SceneManager::LoadScene("C");
        }
        EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "replaced by a load of 'C'"));
        // Starts at 1 to leave the switching frame for the Step below: a wait of 2 frames gives
        // one round here, a wait of 1 gives none.
        for (int i = 1; i < c.framesUntilSwitch; ++i) {
            Step();
            EXPECT_EQ(SceneManager::ActiveSceneName(), "Default");
            if (first) {
                EXPECT_FALSE(first->IsDone());
            }
        }
        Step();
        EXPECT_EQ(SceneManager::ActiveSceneName(), "C");
        if (first) {
            // The replaced load is finished by the switch to C, so code waiting for it is not left
            // hanging.
            EXPECT_TRUE(first->IsDone());
        }
        if (second) {
            EXPECT_TRUE(second->IsDone());
        }
        // Gives a leftover load of B time to show itself.
        Step(3);
        EXPECT_EQ(builds["B"], 0);
        EXPECT_EQ(builds["C"], 1);
        // One line for one switch; a switch to B would have added another.
        EXPECT_EQ(trace.lines, (std::vector<std::string>{"scene C"}));
    }
}

TEST_F(SceneTest, SameAsyncLoadTwiceBuildsOnce) {
    RegisterSimple("B");
    auto first = SceneManager::LoadSceneAsync("B");
    Step();
    // Asked for one frame later, while the first load is still waiting. Both operations must
    // complete from a single build.
    auto second = SceneManager::LoadSceneAsync("B");
    Step(5);
    EXPECT_EQ(builds["B"], 1);
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
}

// Each bad request is made while a good one is pending, and that one must still go through.
TEST_F(SceneTest, BadRequestsAreLoggedAndChangeNothing) {
    struct Case {
        const char* label;
        // The call that must be refused; logged is a part of the error it has to leave behind.
        std::function<void()> act;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown name", [] { SceneManager::LoadScene("Nowhere"); }, "no scene named 'Nowhere'"},
        {"build index past the end", [] { SceneManager::LoadScene(2); }, "no scene at build index 2"},
        {"negative build index", [] { SceneManager::LoadScene(-1); }, "no scene at build index -1"},
        {"builder missing",
         [] {
             SceneManager::Register("Empty", nullptr);
             SceneManager::LoadScene("Empty");
         },
         "registered without a builder"},
        {"zero async frames", [] { SceneManager::SetAsyncLoadFrames(0); }, "at least 1 frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetWorld();
        builds.clear();
        RegisterSimple("A");
        RegisterSimple("B");
        // Two entries make 0 and 1 the valid indexes, so the cases with 2 and -1 lie just outside
        // either end.
        SceneManager::SetBuildList({"A", "B"});
        SceneManager::LoadScene("A");
        Step();
        // A valid request already pending is not disturbed by a bad one.
        SceneManager::LoadScene("B");
        c.act();
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, c.logged));
        Step(3);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
        EXPECT_EQ(builds["B"], 1);
        // The refused value of 0 must leave the default in place.
        EXPECT_EQ(SceneManager::AsyncLoadFrames(), 2);
    }
}

TEST_F(SceneTest, AsyncLoadOfUnknownSceneFailsAtOnce) {
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    // A failed request still gives an operation, so the caller can ask it for the result without a
    // null check.
    ASSERT_NE(op, nullptr);
    // Done before any Step: there is nothing to wait for.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    // Ten frames are far more than the default wait, so a switch that was merely delayed would
    // show.
    Step(10);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "no scene named 'Nowhere'"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Default");
}

TEST_F(SceneTest, RegisteringAgainReplacesTheBuilder) {
    RegisterSimple("A");
    SceneManager::Register("A", [this] { Make("second-builder"); });
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "scene 'A' registered again"));
    SceneManager::LoadScene("A");
    Step();
    // The first builder must be dropped, not run ahead of the second.
    EXPECT_EQ(builds["A"], 0);
    EXPECT_NE(SceneManager::FindGameObject("second-builder"), nullptr);
}

TEST_F(SceneTest, BuildListGivesIndexAndLoadsByIndex) {
    RegisterSimple("Permission");
    RegisterSimple("Main");
    RegisterSimple("Extra");
    SceneManager::SetBuildList({"Permission", "Main"});
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), -1);  // the initial scene is not listed
    SceneManager::LoadScene(1);
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main");
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);
    SceneManager::LoadScene(0);
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Permission");
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
    // Registered but not in the build list, so it loads by name and has no index.
    SceneManager::LoadScene("Extra");
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), -1);
}

TEST_F(SceneTest, FindsSeeActiveLoadedAndKeptObjectsOnly) {
    SceneManager::Register("A", [] {
        GameObject* root = GameObject::Create("root");
        root->AddComponent<Tally>();
        GameObject* inactive = GameObject::Create("inactive-child", &root->transform(), false);
        inactive->AddComponent<Tally>();
        GameObject::Create("under-inactive", &inactive->transform())->AddComponent<Tally>();
        // Switches off the component, not its object, so finds must still return it.
        GameObject::Create("disabled-component")->AddComponent<Tally>()->SetEnabled(false);
        GameObject::Create("marked")->AddComponent<Tally>();
        GameObject::Create("gone")->AddComponent<Tally>();
        GameObject* kept = GameObject::Create("kept");
        kept->AddComponent<Tally>();
        SceneManager::DontDestroyOnLoad(kept);
        // Made after the kept object, yet expected before it below: finds go through the loaded
        // scene first and the kept one last.
        GameObject::Create("last-in-scene")->AddComponent<Tally>();
    });
    SceneManager::LoadScene("A");
    Step();
    const int foreign = world().CreateSceneSlot("Pool");
    const int active = world().ActiveSceneSlot();
    world().SetActiveSceneSlot(foreign);
    GameObject::Create("foreign")->AddComponent<Tally>();
    world().SetActiveSceneSlot(active);

    // Marked here and not yet removed, since no frame has run, but finds must skip it already.
    engine::Destroy(SceneManager::FindGameObject("marked"));
    engine::DestroyImmediate(SceneManager::FindGameObject("gone"));

    std::vector<std::string> names;
    for (Tally* t : SceneManager::FindObjectsOfType<Tally>()) names.push_back(t->Name());
    // Five others are missing: two are inactive themselves or through a parent, one is marked, one
    // is destroyed and one lies in a foreign slot.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "disabled-component", "last-in-scene", "kept"}));
    ASSERT_NE(SceneManager::FindObjectOfType<Tally>(), nullptr);
    EXPECT_EQ(SceneManager::FindObjectOfType<Tally>()->Name(), "root");
    // No such component exists here, so the result is null.
    EXPECT_EQ(SceneManager::FindObjectOfType<Singleton>(), nullptr);

    for (const char* hidden : {"inactive-child", "under-inactive", "marked", "gone", "foreign"}) {
        EXPECT_EQ(SceneManager::FindGameObject(hidden), nullptr) << hidden;
    }
    EXPECT_NE(SceneManager::FindGameObject("kept"), nullptr);
    EXPECT_NE(SceneManager::FindGameObject("disabled-component"), nullptr);
}

TEST_F(SceneTest, FindIncludingInactiveSearchesDepthFirstFromTheRoot) {
    GameObject* root = GameObject::Create("root");
    GameObject* first = GameObject::Create("first", &root->transform(), false);
    // The inner call makes mid, which puts this target three levels below the root and under an
    // inactive object.
    GameObject* deep = GameObject::Create("target", &GameObject::Create("mid", &first->transform())->transform());
    GameObject::Create("target", &root->transform());  // shallower, but later in depth-first order
    Transform& r = root->transform();

    // A search level by level would meet the shallower target first; depth-first goes all the way
    // down through "first" before it reaches that one.
    EXPECT_EQ(SceneManager::FindIncludingInactive(r, "target"), &deep->transform());
    EXPECT_EQ(SceneManager::FindIncludingInactive(r, "first"), &first->transform());
    // The root is part of its own search.
    EXPECT_EQ(SceneManager::FindIncludingInactive(r, "root"), &r);
    EXPECT_EQ(SceneManager::FindIncludingInactive(r, "missing"), nullptr);
}

TEST_F(SceneTest, DontDestroyOnLoadNeedsARootObject) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    // The request is refused with a warning, and the child stays in the scene of its parent.
    SceneManager::DontDestroyOnLoad(child);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "only root objects"));
    // A null object is reported with its own warning.
    SceneManager::DontDestroyOnLoad(nullptr);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "DontDestroyOnLoad was given no object"));
    RegisterSimple("A");
    SceneManager::LoadScene("A");
    Step();
    // The child went with its parent at the load, so the refused call had no lasting effect.
    EXPECT_EQ(SceneManager::FindGameObject("child"), nullptr);
}

}  // namespace
