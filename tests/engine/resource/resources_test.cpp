/*
 * Checks resource loading from a content folder with a manifest, and from templates built by
 * registered code. Setting a content root replaces the catalogue, loads then look paths up in it,
 * and results are kept, so a second load gives the same asset. Templates are built on first load
 * and stay asleep outside the scenes, and Instantiate makes the live copies. Asynchronous requests
 * finish after a set number of world steps, so those tests must call Step. Much of the rest covers
 * failure: a load gives none, and the log is cleared before a case so that its own line can be
 * found.
 */
#include "engine/resource/resources.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/transform.hpp"
#include "engine/resource/model_placeholder.hpp"
#include "engine/scene/instantiate.hpp"
#include "engine/scene/scene_manager.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Resources;

// Kept outside the behaviours, so the totals can still be read once the objects that raised them
// are gone.
struct Counters {
    int awakes = 0;
    int updates = 0;
};

// Counts its wake-ups, so a template that wakes (or a copy that does not) shows.
class Waker final : public engine::Cloneable<Waker> {
public:
    explicit Waker(Counters* counters) : m_counters(counters) {}
    // Copying keeps the pointer, so a clone adds to the same counters as the template it came
    // from.
    Waker(const Waker&) = default;
    // There is nothing to visit, because the one member points at plain counters and not at an
    // engine object.
    void VisitReferences(engine::ReferenceVisitor&) override {}

protected:
    void Awake() override { ++m_counters->awakes; }
    void Update() override { ++m_counters->updates; }

private:
    // Not owned: the counters must outlive the behaviours that use them.
    Counters* m_counters;
};

using testing_support::TempDir;

class ResourcesTest : public testing_support::WorldTest {
protected:
    // The base set-up goes first, as it provides the world and the log that the lines after it
    // work with.
    void SetUp() override {
        WorldTest::SetUp();
        Resources::SetContentRoot(TEST_DATA_DIR);
        // A fatal failure in SetUp keeps the test body from running, so a test that expects an
        // empty log does not start with lines from the manifest.
        ASSERT_TRUE(LogLines().empty()) << "the test manifest loads cleanly";
    }

    // A template with a child and a counting behaviour on both.
    void RegisterDoor(int* builds = nullptr) {
        // The builder runs when the template is loaded, not here. It holds the counter's address,
        // so a caller's local has to live as long as the template may still be built. Null means
        // the builds are not counted.
        Resources::RegisterTemplate("Prefab/door", [this, builds](GameObject& root) {
            if (builds) ++*builds;
            root.AddComponent<Waker>(&counters);
            GameObject* hinge = GameObject::Create("hinge", &root.transform());
            hinge->AddComponent<Waker>(&counters);
        });
    }

    // The test framework makes a new fixture object for each test, so the counts start at zero.
    Counters counters;
};

TEST_F(ResourcesTest, LoadsEachKindByExtensionlessPath) {
    auto table = Resources::LoadText("GameData/table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name, "table");
    EXPECT_EQ(table->text, "{\"rows\": [[1, \"caf\xc3\xa9\"], [2, \"b\"]]}\n");
    // Text without a byte order mark or damaged bytes comes out identical in both forms.
    EXPECT_EQ(std::string(table->bytes.begin(), table->bytes.end()), table->text);

    auto sprite = Resources::LoadSprite("Sprite/ItemIcon/hat (1)");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "hat (1)");
    EXPECT_EQ(sprite->width, 64);
    EXPECT_EQ(sprite->height, 32);
    EXPECT_EQ(sprite->pivot, engine::Vector2(0.5f, 0.0f));
    EXPECT_EQ(sprite->pixelsPerUnit, 50.0f);

    auto clip = Resources::LoadClip("Sound/Bgm/main");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "main");
    EXPECT_EQ(clip->length, 92.5f);
    EXPECT_TRUE(clip->loop);
    EXPECT_FALSE(Resources::LoadClip("Sound/Se/tap")->loop);

    RegisterDoor();
    GameObject* door = Resources::LoadTemplate("Prefab/door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Name(), "door");
    ASSERT_EQ(door->transform().ChildCount(), 1u);

    GameObject* walker = Resources::LoadTemplate("Model/Npc/walker");
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->Name(), "walker");
    auto* shape = walker->GetComponent<engine::ModelPlaceholder>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Shape(), engine::ModelShape::Capsule);
    EXPECT_EQ(shape->Size(), engine::Vector3(1.0f, 2.0f, 0.5f));
    EXPECT_EQ(shape->ShapeColor().ToColor32(), engine::Color32(255, 128, 0, 255));

    // Loaded once, then the same asset every time.
    EXPECT_EQ(Resources::LoadText("GameData/table"), table);
    EXPECT_EQ(Resources::LoadSprite("Sprite/ItemIcon/hat (1)"), sprite);
    EXPECT_EQ(Resources::LoadTemplate("Prefab/door"), door);
    for (const char* path : {"GameData/table", "Sprite/plain", "Sound/Se/tap", "Model/Npc/walker", "Prefab/door"}) {
        EXPECT_TRUE(Resources::Exists(path)) << path;
    }
    // Still empty after the repeated loads and the lookups, so a successful load does not write to
    // the log.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ResourcesTest, TextIsUtf8WithoutByteOrderMarkWhileBytesStayAsStored) {
    auto info = Resources::LoadText("buildinfo");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text, "1.0.7 build 42\n");
    // The three extra bytes are the UTF-8 byte order mark, EF BB BF, which is taken off the text
    // but kept in the bytes.
    ASSERT_EQ(info->bytes.size(), info->text.size() + 3);
    EXPECT_EQ(info->bytes[0], 0xEF);

    TempDir dir;
    dir.Write("manifest.json", R"({"resources": {"odd": {"kind": "text", "file": "odd.bin"}}})");
    // The groups between the spaces are invalid in different ways: FF cannot start a sequence and
    // C3 lacks its second byte, C0 AF is an overlong form, and ED A0 80 encodes a surrogate. The
    // last three bytes are a valid euro sign.
    const std::string raw = "ok \xff\xc3 \xc0\xaf \xed\xa0\x80 \xe2\x82\xac";
    dir.Write("odd.bin", raw);
    Resources::SetContentRoot(dir.Path());
    auto odd = Resources::LoadText("odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(std::string(odd->bytes.begin(), odd->bytes.end()), raw);
    // Each stray byte became U+FFFD; the euro sign is kept.
    const std::string r = "\xEF\xBF\xBD";
    // Bytes are replaced one by one and not sequence by sequence, so the groups of two, two and
    // three bytes give two, two and three marks.
    EXPECT_EQ(odd->text, "ok " + r + r + " " + r + r + " " + r + r + r + " \xe2\x82\xac");
    EXPECT_TRUE(LogContains(LogLevel::Warning, "not UTF-8"));
}

// Long texts are checked a word of ASCII at a time: a bad byte or a
// sequence next to such a word, or cut off at the end, is still found.
TEST_F(ResourcesTest, TextRepairHoldsAroundLongAsciiRuns) {
    const std::string r = "\xEF\xBF\xBD";
    const std::string run = "abcdefghijklmnopq";  // two words and one byte
    struct Case {
        const char* name;
        std::string raw;
        std::string text;
    };
    // In the word-edge case seven letters precede the three-byte euro sign, so its first byte ends
    // one 8-byte word and the other two begin the next. A sequence cut off after two bytes gives
    // two marks, one for each byte.
    const Case cases[] = {
        {"clean", run + "\xe2\x82\xac" + run, run + "\xe2\x82\xac" + run},
        {"stray byte after a run", run + "\xff" + run, run + r + run},
        {"stray byte at the end", run + "\x80", run + r},
        {"sequence cut off at the end", run + "\xe2\x82", run + r + r},
        {"sequence over a word edge", "abcdefg\xe2\x82\xac" + run, "abcdefg\xe2\x82\xac" + run},
        {"surrogate after a run", run + "\xed\xa0\x80", run + r + r + r},
        {"mark, then a long run", "\xEF\xBB\xBF" + run + run, run + run},
    };
    TempDir dir;
    std::string manifest = R"({"resources": {)";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "t" + std::to_string(i);
        // The comma goes before every entry but the first, since JSON allows none after the last.
        // The entries are named t0, t1 and so on, which ties a case to its file and to the load
        // below.
        manifest += (i ? ", \"" : "\"") + name + R"(": {"kind": "text", "file": ")" + name + ".bin\"}";
        dir.Write(name + ".bin", cases[i].raw);
    }
    dir.Write("manifest.json", manifest + "}}");
    Resources::SetContentRoot(dir.Path());
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto text = Resources::LoadText("t" + std::to_string(i));
        ASSERT_TRUE(text) << cases[i].name;
        EXPECT_EQ(text->text, cases[i].text) << cases[i].name;
        // Repair touches the text alone; the bytes must match what was written, including the byte
        // order mark of the last case.
        EXPECT_EQ(std::string(text->bytes.begin(), text->bytes.end()), cases[i].raw) << cases[i].name;
    }
}

// The same manifest in a new world is not parsed again, yet the world sees
// what a fresh read shows: the same warnings, and a changed file read anew.
TEST_F(ResourcesTest, ManifestSetAgainShowsItsWarningsAndItsChanges) {
    TempDir dir;
    dir.Write("a.txt", "A");
    dir.Write("b.txt", "B");
    dir.Write("manifest.json", R"({"resources": {"a": {"kind": "text", "file": "a.txt"}, "bad": {"kind": "song"}}})");
    // Reduces the log to the texts of its warnings, so the results from two worlds can be compared
    // as plain lists.
    auto warnings = [this] {
        std::vector<std::string> lines;
        for (const engine::LogLine& line : LogLines()) {
            if (line.level == LogLevel::Warning) lines.push_back(line.text);
        }
        return lines;
    };
    Resources::SetContentRoot(dir.Path());
    const std::vector<std::string> first = warnings();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("entry \"bad\" skipped: unknown kind \"song\""), std::string::npos);

    ResetWorld();
    Resources::SetContentRoot(dir.Path());
    // Equality also fixes the number: the warning is there once in the new world, neither lost nor
    // doubled.
    EXPECT_EQ(warnings(), first);
    ASSERT_TRUE(Resources::LoadText("a"));
    EXPECT_EQ(Resources::LoadText("a")->text, "A");

    ResetWorld();
    // The path stays the same while the content changes, so a result remembered by path alone
    // would still offer "a" and repeat the old warning.
    dir.Write("manifest.json", R"({"resources": {"b": {"kind": "text", "file": "b.txt"}}})");
    Resources::SetContentRoot(dir.Path());
    EXPECT_TRUE(LogLines().empty());
    EXPECT_FALSE(Resources::Exists("a"));
    ASSERT_TRUE(Resources::LoadText("b"));
    EXPECT_EQ(Resources::LoadText("b")->text, "B");

    // A broken manifest's error comes each time too.
    ResetWorld();
    dir.Write("manifest.json", "{\"resources\": ");
    Resources::SetContentRoot(dir.Path());
    // The reset between the two calls means the error found below comes from the second one.
    ResetWorld();
    Resources::SetContentRoot(dir.Path());
    EXPECT_TRUE(LogContains(LogLevel::Error, "manifest.json: malformed at byte"));
    EXPECT_FALSE(Resources::Exists("b"));
}

// A missing resource is the caller's to report; a listed file that is not
// there is broken content and is reported here.
TEST_F(ResourcesTest, MissingResourcesGiveNone) {
    EXPECT_FALSE(Resources::LoadText("GameData/none"));
    EXPECT_FALSE(Resources::LoadSprite("Sprite/none"));
    EXPECT_FALSE(Resources::LoadClip("Sound/none"));
    EXPECT_EQ(Resources::LoadTemplate("Prefab/none"), nullptr);
    EXPECT_FALSE(Resources::Exists("GameData/none"));
    // Asked for as the wrong kind.
    EXPECT_FALSE(Resources::LoadSprite("GameData/table"));
    EXPECT_FALSE(Resources::LoadText("Sprite/plain"));
    EXPECT_FALSE(Resources::LoadClip("Model/Npc/walker"));
    EXPECT_EQ(Resources::LoadTemplate("Sound/Se/tap"), nullptr);
    EXPECT_TRUE(LogLines().empty());

    EXPECT_FALSE(Resources::LoadText("Text/missing_file"));
    EXPECT_TRUE(LogContains(LogLevel::Error, "not_there.txt"));
}

// A listed file replaced by something that is no file, or grown past the
// cap, is broken content: one error line naming why, and none, without
// blocking, reading without end or throwing.
TEST_F(ResourcesTest, AListedFileThatIsNoPlainFileOfBoundedSizeGivesNone) {
    TempDir dir;
    dir.Write("manifest.json", R"({"resources": {
        "T/folder": {"kind": "text", "file": "folder.txt"},
        "T/fifo": {"kind": "text", "file": "fifo.txt"},
        "T/device": {"kind": "text", "file": "zero.txt"},
        "T/big": {"kind": "text", "file": "big.txt"},
        "T/fine": {"kind": "text", "file": "fine.txt"}}})");
    fs::create_directory(dir.Path() / "folder.txt");
    // A FIFO without a writer would block an ordinary open for reading, so a missing check on the
    // file type would show as a test that hangs.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo.txt").c_str(), 0600), 0);
    // The link leads to a device that yields zero bytes without end, so the type has to be judged
    // by the target, and reading until the end would not finish.
    fs::create_symlink("/dev/zero", dir.Path() / "zero.txt");
    // One byte over the cap is the smallest size that must be refused.
    dir.Write("big.txt", std::string(Resources::kMaxFileBytes + 1, 'x'));
    dir.Write("fine.txt", "ID\n1\n");
    Resources::SetContentRoot(dir.Path());

    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {{"T/folder", "is a folder, not a file"},
                          {"T/fifo", "is a FIFO, not a file"},
                          {"T/device", "is a device, not a file"},
                          {"T/big", "is over the limit of"}};
    for (const Case& c : cases) {
        world().Capture()->Clear();
        EXPECT_FALSE(Resources::LoadText(c.path)) << c.path;
        const auto lines = LogLines();
        EXPECT_EQ(lines.size(), 1u) << c.path;
        // The count was only an expectation, so this guards the access to the first line when the
        // log is empty.
        if (lines.size() != 1u) continue;
        EXPECT_EQ(lines[0].level, LogLevel::Error) << c.path;
        EXPECT_NE(lines[0].text.find(c.why), std::string::npos) << c.path << ": " << lines[0].text;
        // Tried once: asking again gives none without another line.
        EXPECT_FALSE(Resources::LoadText(c.path)) << c.path;
        EXPECT_EQ(LogLines().size(), 1u) << c.path;
    }
    // The bad neighbours in the same manifest do not keep a good file from loading.
    auto fine = Resources::LoadText("T/fine");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->text, "ID\n1\n");

    // The manifest itself.
    TempDir folderManifest;
    fs::create_directory(folderManifest.Path() / "manifest.json");
    world().Capture()->Clear();
    Resources::SetContentRoot(folderManifest.Path());
    EXPECT_TRUE(LogContains(LogLevel::Error, "is a folder, not a file; no resources available"));
    // The previous catalogue had this entry. A root whose manifest cannot be read still replaces
    // it, so old content does not stay reachable.
    EXPECT_FALSE(Resources::Exists("T/fine"));
}

TEST_F(ResourcesTest, UnsafePathsAreRefusedWithALogLine) {
    const char* paths[] = {"../data/manifest", "/etc/passwd",      "GameData//table",
                           "GameData\\table",  "GameData/./table", "Game%Data"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // Brings the different entry points to one form: a path goes in, and true means that
        // something was found. The lambdas capture nothing, which lets them convert to plain
        // function pointers.
        struct Use {
            const char* name;
            bool (*found)(const char*);
        };
        const Use uses[] = {
            {"text", [](const char* p) { return Resources::LoadText(p) != nullptr; }},
            {"sprite", [](const char* p) { return Resources::LoadSprite(p) != nullptr; }},
            {"clip", [](const char* p) { return Resources::LoadClip(p) != nullptr; }},
            {"template", [](const char* p) { return Resources::LoadTemplate(p) != nullptr; }},
            {"exists", [](const char* p) { return Resources::Exists(p); }},
            {"async",
             [](const char* p) {
                 // A refused request must be finished at once and hold nothing. A request still
                 // pending counts as found, so the test fails without having to step the world.
                 auto request = Resources::LoadAsync(p);
                 return !request->IsDone() || request->AsText() || request->AsTemplate();
             }},
        };
        for (const Use& use : uses) {
            SCOPED_TRACE(use.name);
            // Cleared for each entry point and not just for each path, so that every one of them
            // has to log the refusal itself.
            world().Capture()->Clear();
            EXPECT_FALSE(use.found(path));
            EXPECT_TRUE(LogContains(LogLevel::Error, "resource path refused"));
        }
    }
    world().Capture()->Clear();
    Resources::RegisterTemplate("../evil", [](GameObject&) {});
    EXPECT_TRUE(LogContains(LogLevel::Error, "resource path refused"));
    // The refused name must not be registered in a shortened form with the leading dots removed.
    EXPECT_FALSE(Resources::Exists("evil"));
}

TEST_F(ResourcesTest, MissingOrBrokenManifestLeavesAnEmptyCatalogue) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* manifest;  // null: no file at all
    };
    const Case cases[] = {{"missing", nullptr}, {"not json", "{\"resources\": "}, {"wrong shape", "[]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes back to the good root first, so that the empty catalogue afterwards is the work of
        // the broken manifest and not left over from the case before.
        Resources::SetContentRoot(TEST_DATA_DIR);
        EXPECT_TRUE(Resources::Exists("buildinfo"));
        world().Capture()->Clear();
        // Removing a file that does not exist is no error for this call, so the first round works
        // on an empty folder.
        fs::remove(dir.Path() / "manifest.json");
        if (c.manifest) dir.Write("manifest.json", c.manifest);
        Resources::SetContentRoot(dir.Path());
        EXPECT_TRUE(LogContains(LogLevel::Error, "manifest"));
        EXPECT_FALSE(Resources::Exists("buildinfo"));
        EXPECT_FALSE(Resources::LoadText("buildinfo"));
    }
}

TEST_F(ResourcesTest, TemplateIsBuiltOnceAndNeverWakesOrEntersAScene) {
    int builds = 0;
    RegisterDoor(&builds);
    GameObject* door = Resources::LoadTemplate("Prefab/door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Prefab/door"), door);
    EXPECT_EQ(builds, 1);
    // The template's own flag is on while it is inactive in the hierarchy. The second keeps its
    // behaviours asleep, and the first is what a copy takes with it into a scene.
    EXPECT_TRUE(door->ActiveSelf()) << "so copies come out active";
    EXPECT_FALSE(door->ActiveInHierarchy());
    EXPECT_NE(door->SceneHandle(), world().ActiveSceneSlot());
    EXPECT_NE(door->SceneHandle(), engine::World::kKeptScene);

    // Unlike a plain pointer, a Ref tests false once its object has been destroyed, so it can be
    // checked safely after the scene change.
    Ref<GameObject> kept(door);
    GameObject* copy = engine::Instantiate(*door);
    ASSERT_NE(copy, nullptr);
    Ref<GameObject> copyRef(copy);
    EXPECT_EQ(copy->SceneHandle(), world().ActiveSceneSlot());
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(counters.awakes, 2) << "only the copy's two behaviours wake";
    Step(2);
    // Two behaviours over two steps give 4. A larger number would mean that the template is being
    // updated as well.
    EXPECT_EQ(counters.updates, 4);

    engine::SceneManager::Register("Next", [] {});
    engine::SceneManager::LoadScene("Next");
    // The step lets the scene change happen before the references are looked at.
    Step();
    EXPECT_FALSE(copyRef) << "the copy belonged to the old scene";
    ASSERT_TRUE(kept) << "a scene load never reaches the template";
    EXPECT_EQ(Resources::LoadTemplate("Prefab/door"), kept.Get());
    EXPECT_EQ(builds, 1);
    // Neither the scene change nor the load after it woke a behaviour, so the count is still the 2
    // from the copy.
    EXPECT_EQ(counters.awakes, 2);
}

// How templates are authored: the code gives the structure, the tunable
// numbers come from a content file, so a change there needs no rebuild.
TEST_F(ResourcesTest, BuilderTakesItsNumbersFromAContentFile) {
    Resources::RegisterTemplate("Prefab/door", [](GameObject& root) {
        auto layout = Resources::LoadText("Layout/door");
        // The fatal assert returns from the builder only, not from the test, and it compiles here
        // because the lambda returns nothing.
        ASSERT_TRUE(layout);
        // Both parse and at throw on bad content. An exception leaving a builder makes the load
        // give none, as the test with the throwing builder shows.
        const auto numbers = nlohmann::json::parse(layout->text);
        const auto& h = numbers.at("hinge");
        GameObject* hinge = GameObject::Create("hinge", &root.transform());
        hinge->transform().SetLocalPosition(engine::Vector3(h[0].get<float>(), h[1].get<float>(), h[2].get<float>()));
        const float width = numbers.at("width").get<float>();
        root.transform().SetLocalScale(engine::Vector3(width, 1.0f, 1.0f));
    });
    GameObject* copy = engine::Instantiate(*Resources::LoadTemplate("Prefab/door"));
    ASSERT_NE(copy, nullptr);
    // The width from the file ends up as the x scale, 1.25, and the hinge list as the child's
    // local position. Both are read from the copy, so they have passed through the template.
    EXPECT_EQ(copy->transform().LocalScale(), engine::Vector3(1.25f, 1.0f, 1.0f));
    ASSERT_EQ(copy->transform().ChildCount(), 1u);
    EXPECT_EQ(copy->transform().GetChild(0)->LocalPosition(), engine::Vector3(0.5f, 0.0f, -0.25f));
}

TEST_F(ResourcesTest, TemplateIsRebuiltWhenDestroyedOrReregistered) {
    int builds = 0;
    RegisterDoor(&builds);
    Ref<GameObject> first(Resources::LoadTemplate("Prefab/door"));
    // Destroying the template behind the loader's back must not leave it with a dead pointer; the
    // next load notices and builds again, which brings the count to 2.
    engine::DestroyImmediate(first.Get());
    Ref<GameObject> second(Resources::LoadTemplate("Prefab/door"));
    ASSERT_TRUE(second);
    EXPECT_EQ(builds, 2);

    Resources::RegisterTemplate("Prefab/door", [](GameObject& root) { root.SetName("other"); });
    // The old template is gone as soon as the path is registered again, before the next load, so
    // pointers to it must not be kept across a registration.
    EXPECT_FALSE(second) << "the old template goes with its builder";
    GameObject* third = Resources::LoadTemplate("Prefab/door");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Name(), "other");
}

TEST_F(ResourcesTest, FailingBuilderGivesNoneAndLeavesNothingBehind) {
    // The child is made before the throw, so there is a half-built hierarchy to clean up and not
    // just a root.
    Resources::RegisterTemplate("Prefab/throws", [](GameObject& root) {
        GameObject::Create("part", &root.transform());
        throw std::runtime_error("bad number in layout");
    });
    // Loads its own path while it is being built. The inner call has to be stopped, or the two
    // would call each other without end.
    Resources::RegisterTemplate("Prefab/self", [](GameObject&) { Resources::LoadTemplate("Prefab/self"); });
    Resources::RegisterTemplate("Prefab/suicide", [](GameObject& root) { engine::DestroyImmediate(&root); });
    Resources::LoadTemplate("Model/Npc/walker");  // makes the holder, so counts compare
    const size_t live = world().LiveObjectCount();

    EXPECT_EQ(Resources::LoadTemplate("Prefab/throws"), nullptr);
    EXPECT_TRUE(LogContains(LogLevel::Error, "bad number in layout"));
    EXPECT_EQ(Resources::LoadTemplate("Prefab/suicide"), nullptr);
    EXPECT_TRUE(LogContains(LogLevel::Error, "destroyed the root"));
    // An unchanged count shows that the roots of both failed builds and the child "part" are gone.
    EXPECT_EQ(world().LiveObjectCount(), live);

    // Comes after the count because this build succeeds and leaves a live template. The inner load
    // is refused with an error, and the builder ignores its result and carries on.
    GameObject* self = Resources::LoadTemplate("Prefab/self");
    EXPECT_TRUE(LogContains(LogLevel::Error, "uses itself"));
    EXPECT_NE(self, nullptr) << "the outer build still completes";
}

TEST_F(ResourcesTest, ModelTemplateCopiesCarryThePlaceholder) {
    GameObject* walker = Resources::LoadTemplate("Model/Npc/walker");
    ASSERT_NE(walker, nullptr);
    GameObject* copy = engine::Instantiate(*walker);
    ASSERT_NE(copy, nullptr);
    // The template keeps the name "walker", and the suffix comes from Instantiate, so code that
    // looks a copy up by name has to expect it.
    EXPECT_EQ(copy->Name(), "walker(Clone)");
    auto* shape = copy->GetComponent<engine::ModelPlaceholder>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Shape(), engine::ModelShape::Capsule);
    EXPECT_FALSE(LogContains(LogLevel::Error, "copy"));
}

TEST_F(ResourcesTest, AsyncLoadCompletesAfterTheConfiguredFrames) {
    RegisterDoor();
    EXPECT_EQ(Resources::AsyncFrames(), 2);
    auto text = Resources::LoadAsync("GameData/table");
    auto sprite = Resources::LoadAsync("Sprite/plain");
    auto clip = Resources::LoadAsync("Sound/Se/tap");
    auto door = Resources::LoadAsync("Prefab/door");
    // A path that is not in the manifest still gives a request, which takes the same frames as the
    // others and then finishes with nothing.
    auto missing = Resources::LoadAsync("GameData/none");
    const engine::ResourceRequestPtr all[] = {text, sprite, clip, door, missing};
    for (const auto& r : all) {
        EXPECT_FALSE(r->IsDone());
        EXPECT_EQ(r->Progress(), 0.0f);
        EXPECT_FALSE(r->AsText());
    }
    Step();
    for (const auto& r : all) {
        EXPECT_FALSE(r->IsDone()) << r->Path();
        // Progress is the share of frames passed: 0 of 2 at the start, and 1 of 2 after one step.
        EXPECT_EQ(r->Progress(), 0.5f);
    }
    Step();
    for (const auto& r : all) EXPECT_TRUE(r->IsDone()) << r->Path();
    // Asynchronous and direct loads give the same object, so mixing the two does not produce a
    // second copy of an asset.
    EXPECT_EQ(text->AsText(), Resources::LoadText("GameData/table"));
    EXPECT_EQ(sprite->AsSprite(), Resources::LoadSprite("Sprite/plain"));
    EXPECT_EQ(clip->AsClip(), Resources::LoadClip("Sound/Se/tap"));
    EXPECT_EQ(door->AsTemplate(), Resources::LoadTemplate("Prefab/door"));
    // Done does not mean found: the request has finished but holds nothing, so callers must check
    // the result too.
    EXPECT_FALSE(missing->AsText());
    EXPECT_EQ(missing->AsTemplate(), nullptr);
    // Asking a finished request for another kind gives none, in line with the direct loads.
    EXPECT_FALSE(text->AsSprite());
}

TEST_F(ResourcesTest, AsyncFramesAreConfigurable) {
    Resources::SetAsyncFrames(0);
    // With 0 frames the request is finished when it is returned, so no step is needed before its
    // result is read.
    auto now = Resources::LoadAsync("buildinfo");
    EXPECT_TRUE(now->IsDone());
    EXPECT_TRUE(now->AsText());

    // A negative count is refused with an error, and the valid value set afterwards is still
    // accepted.
    Resources::SetAsyncFrames(-1);
    EXPECT_TRUE(LogContains(LogLevel::Error, "cannot take -1 frames"));
    Resources::SetAsyncFrames(4);
    auto later = Resources::LoadAsync("buildinfo");
    int frames = 0;
    bool reported = false;
    // Registered while the request is pending. The callback refers to a local, which lives until
    // the end of this test and so past the moment the request finishes.
    later->OnDone([&] { reported = true; });
    // The limit of 10 steps turns a request that never finishes into a failed check instead of an
    // endless loop.
    while (!later->IsDone() && frames < 10) {
        Step();
        ++frames;
        if (!later->IsDone()) {
            // The values are 0.25, 0.5 and 0.75, which a float holds exactly, so comparing without
            // a tolerance works. The guard leaves the final step out of this check.
            EXPECT_EQ(later->Progress(), frames / 4.0f);
        }
    }
    EXPECT_EQ(frames, 4);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(later->AsText());
}

}  // namespace
