/*
 * Turns scene texts into running objects and checks both what gets built and what gets refused.
 * Each test has a temporary content folder, writes scene files into it and loads them by name
 * through an engine, or hands a text to the file source, which gives back a build step to run on
 * an engine, or none and an error. A probe component notes in its hooks what was already in place,
 * which shows the order of building. Tables of faulty files feed the parameterised tests. The
 * event list and the log are shared by the whole process, so set-up clears them.
 */
#include "engine/scene/scene_loader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/ui.hpp"

namespace fs = std::filesystem;
using namespace tl;

namespace {

// Order of hook calls across all objects, as "awake A" or "start A". Being a static it lives on
// between tests and has to be cleared by whoever needs an empty list.
std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

// A component with a field of every kind; it notes what its hooks could see.
class LoaderProbe : public Component {
public:
    bool flag = false;
    int number = 0;
    float amount = 0.0f;
    std::string text;
    Vec3 point{0.0f};
    // Identity, w first. A scene file writes this field as Euler degrees, so [0, 0, 45] is a
    // quarter of a half turn about z.
    Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Rect box;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> words;
    ObjectRef target;
    std::vector<ObjectRef> targets;
    TemplateRef corpse;
    std::vector<TemplateRef> spawns;
    TextureRef picture;
    std::vector<SoundRef> sounds;
    StyleRef style;
    MeshRef mesh;
    // One value for the class, not one per component. It is registered by shared(), and a scene
    // file that names it among the fields is refused.
    static inline int sharedCount = 0;

    // What awake saw.
    bool targetAtAwake = false;
    // -1 means that no target with a probe was seen. A number still at its default of 0 would show
    // up as 0, so the two cases stay apart.
    int targetNumberAtAwake = -1;
    // Compared with the number of roots in the file: a smaller value would mean that hooks ran
    // while the scene was still being built.
    size_t rootsAtAwake = 0;

    // The names here are the keys a scene file may write under "fields"; a member left out, like
    // the three awake values, is unknown to the loader. A new kind of field needs both a member
    // above and a line here.
    static void describe(TypeBuilder<LoaderProbe>& t) {
        t.field("flag", &LoaderProbe::flag)
            .field("number", &LoaderProbe::number)
            .field("amount", &LoaderProbe::amount)
            .field("text", &LoaderProbe::text)
            .field("point", &LoaderProbe::point)
            .field("turn", &LoaderProbe::turn)
            .field("box", &LoaderProbe::box)
            .field("ints", &LoaderProbe::ints)
            .field("floats", &LoaderProbe::floats)
            .field("words", &LoaderProbe::words)
            .field("target", &LoaderProbe::target)
            .field("targets", &LoaderProbe::targets)
            .field("corpse", &LoaderProbe::corpse)
            .field("spawns", &LoaderProbe::spawns)
            .field("picture", &LoaderProbe::picture)
            .field("sounds", &LoaderProbe::sounds)
            .field("style", &LoaderProbe::style)
            .field("mesh", &LoaderProbe::mesh)
            .shared("sharedCount", &LoaderProbe::sharedCount);
    }

    // Follows the target and reads the other probe's number, so it proves two things at once: that
    // this object's reference was set, and that the object it leads to already had its own fields
    // filled in.
    void onCreate() override {
        events().push_back("awake " + gameObject().name());
        targetAtAwake = static_cast<bool>(target);
        if (GameObject* o = target.get())
            if (auto* p = o->getComponent<LoaderProbe>()) targetNumberAtAwake = p->number;
        rootsAtAwake = engine().roots().size();
    }
    void onStart() override { events().push_back("start " + gameObject().name()); }
};

// Passes a null object through as a null probe, so the result of a failed find can be handed in
// and checked once at the end.
LoaderProbe* probeOf(GameObject* o) { return o ? o->getComponent<LoaderProbe>() : nullptr; }

// Replaces a file that is already there, which the side file tests rely on to spoil the good one.
// Binary mode writes the bytes as they are, NUL included.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A content folder of its own per test: build order, assets and scene files.
class ContentDir {
public:
    // Lays out a complete and valid content folder, apart from the parts that are faulty for the
    // tests that include them. No scene file is written yet, so a test that wants one calls
    // scene() before loading.
    ContentDir() {
        // Shared by all folders of the process and counted up for each, so two folders made under
        // the same process id still get different names.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() / ("tl-scene-loader-" + std::to_string(getpid()) + "-" +
                                             std::to_string(counter++) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_ / "scenes");
        // Gives the scenes their indices 0, 1 and 2.
        writeFile(path_ / "build_order.json", R"({"scenes": ["Good", "Bad", "Other"]})");
        // The names that tests may refer to, by kind. "wood" is a texture and not a sound, which
        // one row of the bad file table uses to show that kinds are kept apart.
        writeFile(path_ / "assets.json", R"({
            "textures": {"wood": {"color": [0.5, 0.3, 0.1, 1]}, "stone": {"kind": "flat"}},
            "sounds": {"shot": {}, "click": {}},
            "styles": {"big": {"fontSize": 30}},
            "meshes": {"wolf": {}}
        })");
        fs::create_directories(path_ / "parts");
        // A part with an object two levels deep and a template, so a test can reach into it both
        // by path and by template name.
        writeFile(path_ / "parts" / "common.json",
                  R"({"objects": [{"name": "Shared", "children": [{"name": "Panel"}]}], "templates": [{"name": "Corpse"}]})");
        writeFile(path_ / "parts" / "bad.json", R"({"objects": [{"name": "Broken", "colour": "red"}]})");
        // Even an empty "settings" is a fault in a part, as that key is allowed in the scene file
        // itself and not in what it includes.
        writeFile(path_ / "parts" / "settings.json", R"({"settings": {}})");
        // Kinds of object: "head" made into a child of "beast", paths below the object made.
        writeFile(path_ / "parts" / "kinds.json", R"({
            "descriptions": {
              "head": {"components": [{"type": "LoaderProbe", "fields": {"number": 9, "target": "."}}]},
              "beast": {"tag": "Beast", "position": [0, 0, 1],
                "components": [
                  {"type": "LoaderProbe", "fields": {"number": 1, "amount": 0.5, "words": ["base"], "target": "{name}",
                     "targets": [".", "Points/{name}_p1", "Hunter", null], "corpse": "Carcass"}},
                  {"type": "AudioSource", "fields": {"clip": "shot"}}],
                "children": [{"name": "{name}", "from": "head", "position": [0, 1, 0]}, {"name": "Tail"}]}
            },
            "templates": [{"name": "Carcass"}]})");
        writeFile(path_ / "parts" / "bad_kinds.json",
                  R"({"descriptions": {"fox": {"components": [{"type": "LoaderProbe", "fields": {"colour": 1}}]}}})");
    }
    ~ContentDir() {
        // The error code takes the place of an exception, which must not leave a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    void scene(const std::string& name, const std::string& text) const {
        writeFile(path_ / "scenes" / (name + ".json"), text);
    }

private:
    fs::path path_;
};

// googletest makes a new fixture object for each test, so the content folder, too, is new each
// time and tests cannot see each other's files.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineTypes();
        registry().add<LoaderProbe>("LoaderProbe");
        events().clear();
        // Echo is turned off here and on again in TearDown. Clearing the log lets a test claim
        // that a load said nothing.
        log::setEcho(false);
        log::clear();
    }
    void TearDown() override { log::setEcho(true); }

    // An engine reading scenes from the test's content folder.
    std::unique_ptr<Engine> makeEngine() {
        EngineConfig config;
        // The engine takes over the source, which reads the build order and the assets in its
        // constructor; files changed later than this call are scene files only.
        config.scenes = std::make_unique<FileSceneSource>(content.path());
        return std::make_unique<Engine>(std::move(config));
    }
    FileSceneSource source() const { return FileSceneSource(content.path()); }

    ContentDir content;
};

// Compares each axis by itself, so a failure names the one that is off. The tolerance takes up the
// rounding from decimal text to float.
void expectVec(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}
void expectRotation(const Quat& got, const Vec3& eulerDegrees) {
    const Quat want = quatFromEulerDegrees(eulerDegrees);
    // A quaternion and its negative turn things the same way, so the sign of the dot product is
    // dropped before it is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f);
}

// Uses each field kind of the probe once and the odd cases beside them: null and empty text as
// references, a disabled component, an inactive object, two siblings of one name, and references
// that lead both forward and backward in the file.
const char* kGoodScene = R"({
  "settings": {"look": "day", "terrain": {"size": 512}},
  "objects": [
    {"name": "Player", "tag": "Player", "position": [0, 1.7, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"type": "LoaderProbe", "fields": {
          "flag": true, "number": 7, "amount": 2.5, "text": "hi", "point": [1, 2, 3], "turn": [0, 0, 45],
          "box": [10, 20, 30, 40], "ints": [1, 2], "floats": [0.5], "words": ["a", "b"],
          "target": "Canvas/StartPanel", "targets": ["Player/Gun", null, "Canvas"],
          "corpse": "Wolf", "spawns": ["Wolf", null],
          "picture": "stone", "sounds": ["shot", "", null], "style": null, "mesh": "wolf"}}
     ],
     "children": [
       {"name": "Gun", "position": [0.2, -0.1, 0.5],
        "components": [{"type": "LoaderProbe", "enabled": false}]}
     ]},
    {"name": "Canvas", "active": false,
     "components": [
       {"type": "UiButton", "fields": {"rect": [10, 10, 100, 40], "text": "Start", "style": "big", "picture": "wood",
                                       "target": "Player", "operation": "StartBtn", "hide": ["Canvas/StartPanel"]}}
     ],
     "children": [{"name": "StartPanel", "tag": "First"}, {"name": "StartPanel", "tag": "Second"}]}
  ],
  "templates": [{"name": "Wolf", "children": [{"name": "Root"}]}]
})";

// Reads the built objects back and compares them with the text above, value by value. The pointers
// found on the way (player, gun, canvas, firstPanel) are then what the resolved references have to
// equal.
TEST_F(SceneLoaderTest, GoodFileBuildsTreeWithValuesAndResolvedRefs) {
    content.scene("Good", kGoodScene);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    EXPECT_EQ(engine->sceneName(), "Good");
    // Good is the first entry of the build order.
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_EQ(engine->sceneSettings()["look"], "day");
    EXPECT_EQ(engine->sceneSettings()["terrain"]["size"], 512);

    const auto roots = engine->roots();
    // An assertion, because the next two lines index the list. Roots come in the order of the
    // file.
    ASSERT_EQ(roots.size(), 2u);
    GameObject* player = roots[0];
    GameObject* canvas = roots[1];
    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_TRUE(player->activeSelf());
    expectVec(player->localPosition(), {0, 1.7f, 0});
    expectRotation(player->localRotation(), {0, 90, 0});
    expectVec(player->localScale(), {2, 2, 2});

    GameObject* gun = player->findChild("Gun");
    ASSERT_NE(gun, nullptr);
    // The file gives Gun no tag, rotation or scale, so this and the checks below show the
    // defaults: "Untagged", no turn and a scale of one.
    EXPECT_EQ(gun->tag(), "Untagged");
    expectVec(gun->localPosition(), {0.2f, -0.1f, 0.5f});
    expectRotation(gun->localRotation(), {0, 0, 0});
    expectVec(gun->localScale(), {1, 1, 1});
    ASSERT_NE(probeOf(gun), nullptr);
    // "enabled" belongs to the component entry and stands beside "fields", not inside it.
    EXPECT_FALSE(probeOf(gun)->enabled());

    EXPECT_FALSE(canvas->activeSelf());
    ASSERT_EQ(canvas->children().size(), 2u);  // same-named siblings are both kept
    GameObject* firstPanel = canvas->children()[0];
    // The panel is not switched off itself; it is inactive because Canvas above it is.
    EXPECT_FALSE(firstPanel->activeInHierarchy());

    LoaderProbe* p = probeOf(player);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->number, 7);
    EXPECT_FLOAT_EQ(p->amount, 2.5f);
    EXPECT_EQ(p->text, "hi");
    expectVec(p->point, {1, 2, 3});
    expectRotation(p->turn, {0, 0, 45});
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(p->box, (Rect{10, 20, 30, 40}));
    EXPECT_EQ(p->ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f}));
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
    // A path picks the first of same-named siblings.
    EXPECT_EQ(p->target.get(), firstPanel);
    // Both panels have the same name, so the tag is what shows that the path led to the first.
    EXPECT_EQ(p->target->tag(), "First");
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].get(), gun);
    // A null in a list keeps its place as an empty reference. Dropping it would shift Canvas to
    // index 1.
    EXPECT_FALSE(p->targets[1]);
    EXPECT_EQ(p->targets[2].get(), canvas);
    ASSERT_TRUE(p->corpse);
    EXPECT_EQ(p->corpse.name, "Wolf");
    ASSERT_EQ(p->spawns.size(), 2u);
    EXPECT_EQ(p->spawns[0].name, "Wolf");
    // Both fields name Wolf and must share the same template data, not hold a copy each.
    EXPECT_EQ(p->spawns[0].data, p->corpse.data);
    EXPECT_FALSE(p->spawns[1]);
    EXPECT_EQ(p->picture.name, "stone");
    ASSERT_EQ(p->sounds.size(), 3u);
    EXPECT_EQ(p->sounds[0].name, "shot");
    // For an asset, an empty text means "none" just as null does. An object path is stricter: an
    // empty one is refused.
    EXPECT_TRUE(p->sounds[1].empty());
    EXPECT_TRUE(p->sounds[2].empty());
    EXPECT_TRUE(p->style.empty());
    EXPECT_EQ(p->mesh.name, "wolf");

    auto* button = canvas->getComponent<UiButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, (Rect{10, 10, 100, 40}));
    EXPECT_EQ(button->text, "Start");
    EXPECT_EQ(button->style.name, "big");
    EXPECT_EQ(button->picture.name, "wood");
    // Player points into Canvas and Canvas points back at Player, so neither order of building
    // could resolve both references on the way.
    EXPECT_EQ(button->target.get(), player);
    EXPECT_EQ(button->operation, "StartBtn");
    ASSERT_EQ(button->hide.size(), 1u);
    EXPECT_EQ(button->hide[0].get(), firstPanel);

    // Same-named siblings are allowed without a word.
    EXPECT_TRUE(log::tail().empty());
}

// Hooks must wait until the last object stands and each reference is set. The test loads the same
// text twice, once through a scene load and once by running the prepared step directly, since each
// way has to hold the hooks back.
TEST_F(SceneLoaderTest, HooksRunOnlyAfterTheWholeSceneIsBuiltAndRefsAreSet) {
    // A refers forward to B, B back to A: each must see the other complete in awake.
    const std::string text = R"({"objects": [
        {"name": "A", "components": [{"type": "LoaderProbe", "fields": {"number": 1, "target": "B/Inner"}}]},
        {"name": "B", "children": [
            {"name": "Inner", "components": [{"type": "LoaderProbe", "fields": {"number": 2, "target": "A"}}]}]},
        {"name": "Off", "active": false, "components": [{"type": "LoaderProbe"}]}
    ]})";
    content.scene("Good", text);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));

    LoaderProbe* a = probeOf(engine->find("A"));
    LoaderProbe* inner = probeOf(engine->find("B/Inner"));
    ASSERT_TRUE(a && inner);
    EXPECT_TRUE(a->targetAtAwake);
    // Inner comes later in the file than A, yet its number, 2, was already filled in when A woke.
    EXPECT_EQ(a->targetNumberAtAwake, 2);
    // A, B and Off. An inactive root is built and counted although its own hooks do not run.
    EXPECT_EQ(a->rootsAtAwake, 3u);
    EXPECT_TRUE(inner->targetAtAwake);
    EXPECT_EQ(inner->targetNumberAtAwake, 1);
    EXPECT_EQ(events(), (std::vector<std::string>{"awake A", "awake Inner"}));  // not the inactive one

    // Start waits for the first frame, and no object starts before the others have woken.
    engine->frame();
    EXPECT_EQ(events(), (std::vector<std::string>{"awake A", "awake Inner", "start A", "start Inner"}));

    // The prepared step defers hooks by itself too, when run outside a scene load.
    events().clear();
    std::string error;
    auto build = source().prepareText("inline.json", text, error);
    ASSERT_TRUE(build) << error;
    // An engine without a scene source. The build step brings all it needs, so it can run on an
    // engine that never saw the content folder.
    Engine bare;
    build(bare);
    LoaderProbe* a2 = probeOf(bare.find("A"));
    ASSERT_NE(a2, nullptr);
    EXPECT_TRUE(a2->targetAtAwake);
    EXPECT_EQ(a2->targetNumberAtAwake, 2);
    EXPECT_EQ(a2->rootsAtAwake, 3u);
}

// A row of the table of faulty scenes: the text, and pieces of the message it must lead to. Pieces
// are used instead of the full message, so wording around them can change without touching the
// rows.
struct BadFile {
    // Serves as the test's name, so letters, digits and underscores only, and no two alike.
    std::string name;
    std::string text;
    std::vector<std::string> fragments;  // each must appear in the error
};
// Picked up by googletest to print a row by name. Some rows hold hundreds of thousands of
// characters, which would otherwise flood the output of a failure.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

// A scene of one object "Player" with one component; `fields` is the inside of its "fields".
std::string onPlayer(const std::string& type, const std::string& fields, const std::string& more = "") {
    // With `fields` as "number": 3 this gives a Player whose one component sets number to 3. Both
    // `fields` and `more` are raw JSON, and `more` starts with a comma because it follows the
    // closed "objects" list.
    return R"({"objects": [{"name": "Player", "components": [{"type": ")" + type + R"(", "fields": {)" + fields +
           "}}]}]" + more + "}";
}

// Descriptions "a" to "f", each of ten children made from the next.
std::string tenfold() {
    // Growth by ten per level: "f" stands for 11 objects, "e" for 111, "d" for 1111, "c" for 11111
    // and "b" for 111111. So "b" is the first to pass 100000, and "a" would have come to 1111111.
    std::string text = R"({"descriptions": {)";
    for (char d = 'a'; d <= 'f'; ++d) {
        text += std::string(d == 'a' ? "" : ", ") + "\"" + d + "\": {\"children\": [";
        // Up to "e" a child is made from the next letter, which d + 1 gives. The last letter has
        // no next one and ends in plain objects.
        for (int i = 0; i < 10; ++i)
            text += std::string(i ? ", " : "") +
                    (d == 'f' ? std::string(R"({"name": "x"})") : "{\"from\": \"" + std::string(1, d + 1) + "\"}");
        text += "]}";
    }
    return text + "}}";
}

// `open` written `depth` times around `inner`, then `close` as often.
std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    // Built in a loop and not by recursion, so a depth of 100000 costs nothing but the length of
    // the text.
    std::string out;
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

// Number rows sit past a type's end: a float reaches about 3.4e38, so 1e39 and -3.5e38 do not fit;
// 4294967296 is 2^32, and -2147483649 is one below the lowest int. 1e400 is too large even for a
// double, so the parser itself refuses it. Byte positions count from one: {"objects": []} is 15
// bytes, which puts the NUL at 16. In NotJson two lines of 2 and 14 bytes come before column 16,
// hence byte 32.
const std::vector<BadFile> kBadFiles = {
    // Nesting: refused before anything recurses, however deep.
    {"DeepChildren",
     R"({"objects": [)" + nested(20000, R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}") + "]}",
     {"nested deeper than 64 levels"}},
    {"DeepSettings", R"({"settings": {"a": )" + nested(100000, "[", "1", "]") + "}}", {"nested deeper than 64"}},
    {"DeepFieldValue", onPlayer("LoaderProbe", R"("number": )" + nested(5000, R"({"a": )", "1", "}")),
     {"nested deeper than 64"}},
    // Numbers outside their field's type, and booleans that are not.
    {"PositionBeyondFloat", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
     {"objects[0] \"A\" > \"position\"", "out of range for a float"}},
    {"ScaleBeyondDouble", R"({"objects": [{"name": "A", "scale": [1, 1e400, 1]}]})",
     {"number overflow parsing '1e400'"}},
    {"FloatFieldBeyondFloat", onPlayer("LoaderProbe", R"("amount": -3.5e38)"),
     {"field \"amount\"", "out of range for a float"}},
    {"FloatListBeyondFloat", onPlayer("LoaderProbe", R"("floats": [1, 1e39])"), {"field \"floats\"", "1e+39"}},
    {"IntFieldBeyondInt", onPlayer("LoaderProbe", R"("number": 4294967296)"),
     {"field \"number\"", "out of range for a 32-bit int"}},
    {"IntListBeyondInt", onPlayer("LoaderProbe", R"("ints": [1, -2147483649])"), {"field \"ints\""}},
    {"ActiveAsNumber", R"({"objects": [{"name": "A", "active": 2}]})",
     {"objects[0] \"A\" > \"active\": expected true or false"}},
    {"FlagAsNumber", onPlayer("LoaderProbe", R"("flag": 1)"), {"field \"flag\": expected true or false"}},
    // NUL bytes: raw anywhere, or escaped inside a text.
    {"NulAfterTheDocument", std::string(R"({"objects": []})") + std::string("\0 garbage", 9), {"a NUL byte at byte 16"}},
    {"NulInIncludePath", R"({"include": ["parts/common.json\u0000.bak"]})", {"NUL character"}},
    {"NulInKey", R"({"objects": [{"name": "A", "ta\u0000g": "x"}]})", {"NUL character"}},

    {"NotJson",
     "{\n \"objects\": [\n  {\"name\": \"A\",, }\n ]\n}",
     {"not valid JSON at byte 32", "line 3, column 16", "unexpected ','"}},
    {"EmptyFile", " \n", {"the file is empty"}},
    {"DuplicateKey",
     R"({"objects": [{"name": "A", "tag": "x", "tag": "y"}]})",
     {"key \"tag\" is written twice", "inside objects"}},
    {"TopIsNotObject", "[1, 2]", {"expected an object"}},
    {"UnknownTopKey",
     R"({"objects": [], "lights": []})",
     {"unknown top-level key \"lights\"", "allowed: settings, include, objects, templates"}},
    {"IncludeMissing", R"({"include": ["parts/none.json"]})", {"include[0] \"parts/none.json\": no such file"}},
    {"IncludeOutsideContent", R"({"include": ["../escape.json"]})", {"include[0]", "inside the content folder"}},
    {"IncludeWithSettings", R"({"include": ["parts/settings.json"]})", {"unknown part file key \"settings\""}},
    {"FaultInsideAPart", R"({"include": ["parts/bad.json"]})",
     {"include \"parts/bad.json\" > objects[0] \"Broken\"", "\"colour\""}},
    {"SettingsNotObject", R"({"settings": 3})", {"\"settings\": expected an object"}},
    {"UnknownObjectKey",
     R"({"objects": [{"name": "Player", "colour": "red"}]})",
     {"objects[0] \"Player\": unknown object key \"colour\""}},
    {"MissingName", R"({"objects": [{"name": "Player"}, {"tag": "Enemy"}]})", {"objects[1]: missing \"name\""}},
    {"EmptyName",
     R"({"objects": [{"name": "Player", "children": [{"name": ""}]}]})",
     {"objects[0] \"Player\" > children[0]: \"name\" must be a non-empty text"}},
    {"WrongPositionType",
     R"({"objects": [{"name": "Player", "position": [1, 2]}]})",
     {"objects[0] \"Player\" > \"position\": expected [x, y, z]"}},
    {"WrongActiveType",
     R"({"objects": [{"name": "Player", "active": "yes"}]})",
     {"objects[0] \"Player\" > \"active\": expected true or false"}},
    {"UnknownComponent",
     R"({"objects": [{"name": "Player", "components": [{"type": "Jetpack"}]}]})",
     {"objects[0] \"Player\" > components[0]: unknown component type \"Jetpack\""}},
    {"UnknownComponentKey",
     R"({"objects": [{"name": "Player", "components": [{"type": "UiText", "feilds": {}}]}]})",
     {"components[0] UiText: unknown component key \"feilds\""}},
    {"UnknownField",
     R"({"objects": [{"name": "Player", "components": [
            {"type": "UiText"}, {"type": "LoaderProbe", "fields": {"nmber": 3}}]}]})",
     {"objects[0] \"Player\" > components[1] LoaderProbe: LoaderProbe has no field \"nmber\"", "number"}},
    {"ClassWideField", onPlayer("LoaderProbe", R"("sharedCount": 3)"), {"\"sharedCount\" is a class-wide field"}},
    {"WrongValueType",
     onPlayer("LoaderProbe", R"("number": "seven")"),
     {"components[0] LoaderProbe > field \"number\": expected a whole number, got \"seven\""}},
    {"WrongRefType", onPlayer("LoaderProbe", R"("target": 5)"), {"field \"target\": expected a path or null, got 5"}},
    {"MissingObjectPath",
     R"({"objects": [
        {"name": "Canvas", "children": [{"name": "Panel"}]},
        {"name": "Player", "children": [{"name": "Gun", "components": [
            {"type": "UiText"}, {"type": "LoaderProbe", "fields": {"target": "Canvas/MissionCom"}}]}]}]})",
     {"objects[1] \"Player\" > children[0] \"Gun\" > components[1] LoaderProbe > field \"target\": "
      "no object at path \"Canvas/MissionCom\""}},
    {"MissingPathInList",
     onPlayer("UiButton", R"("hide": ["Player", "Ghost"])"),
     {"field \"hide\"[1]: no object at path \"Ghost\""}},
    {"EmptyPath", onPlayer("UiButton", R"("target": "")"), {"field \"target\": empty object path"}},
    {"UnknownTemplate",
     onPlayer("LoaderProbe", R"("corpse": "Bear")", R"(, "templates": [{"name": "Wolf"}])"),
     {"field \"corpse\": no template \"Bear\""}},
    {"DuplicateTemplate",
     R"({"templates": [{"name": "Wolf"}, {"name": "Wolf"}]})",
     {"templates[1] \"Wolf\": a template of that name comes earlier"}},
    {"PathMissingInTemplate",
     R"({"objects": [{"name": "Hunter"}], "templates": [{"name": "Wolf",
        "children": [{"name": "Root"}],
        "components": [{"type": "LoaderProbe", "fields": {"target": "Root/Spine"}}]}]})",
     {"templates[0] \"Wolf\" > components[0] LoaderProbe > field \"target\": "
      "no object at path \"Root/Spine\" inside template \"Wolf\""}},
    {"UnknownAsset",
     onPlayer("UiButton", R"("picture": "marble")"),
     {"components[0] UiButton > field \"picture\": no texture \"marble\" in assets.json"}},
    {"AssetOfOtherKind",
     onPlayer("LoaderProbe", R"("sounds": ["wood"])"),
     {"field \"sounds\"[0]: no sound \"wood\"", "section \"sounds\""}},
    // Descriptions: refused where they are written, used or not.
    {"DescriptionUnknownComponent",
     R"({"descriptions": {"beast": {"components": [{"type": "Jetpack"}]}}})",
     {"descriptions \"beast\" > components[0]: unknown component type \"Jetpack\""}},
    {"DescriptionUnknownField",
     R"({"descriptions": {"beast": {"components": [{"type": "LoaderProbe", "fields": {"colour": 1}}]}}})",
     {"descriptions \"beast\" > components[0] LoaderProbe: LoaderProbe has no field \"colour\""}},
    {"DescriptionBadValue",
     R"({"descriptions": {"beast": {"components": [{"type": "LoaderProbe", "fields": {"number": "many"}}]}}})",
     {"descriptions \"beast\" > components[0] LoaderProbe > field \"number\""}},
    {"DescriptionUnknownKey", R"({"descriptions": {"beast": {"colour": "red"}}})",
     {"descriptions \"beast\": unknown object key \"colour\""}},
    {"DescriptionsNotAnObject", R"({"descriptions": [{"name": "beast"}]})",
     {"\"descriptions\": expected an object of named descriptions"}},
    {"DescriptionNotAnObject", R"({"descriptions": {"beast": 3}})", {"descriptions \"beast\": expected an object"}},
    {"UnknownDescription", R"({"objects": [{"name": "A"}, {"name": "B", "from": "ghost"}]})",
     {"objects[1] > \"from\": no description \"ghost\""}},
    {"UnknownDescriptionInADescription",
     R"({"descriptions": {"beast": {"children": [{"name": "Leg", "from": "limb"}]}}})",
     {"descriptions \"beast\" > children[0] > \"from\": no description \"limb\""}},
    {"FromNotAText", R"({"objects": [{"name": "A", "from": 3}]})", {"objects[0] > \"from\": expected the name"}},
    {"DescriptionCycle", R"({"descriptions": {"a": {"from": "b"}, "b": {"from": "c"}, "c": {"from": "a"}}})",
     {"descriptions \"a\" > \"b\" > \"c\" > \"a\" form a cycle"}},
    {"DescriptionCycleThroughAChild", R"({"descriptions": {"a": {"children": [{"name": "x", "from": "a"}]}}})",
     {"descriptions \"a\" > children[0] > \"from\": descriptions \"a\" > \"a\" form a cycle"}},
    // A million objects from a few lines: refused before the tree outgrows memory.
    {"DescriptionsMultiplyBeyondBounds", tenfold(),
     {"descriptions \"b\" > children[", "more than 100000 objects in one tree"}},
    {"DescriptionTwice", R"({"include": ["parts/kinds.json"], "descriptions": {"beast": {}}})",
     {"descriptions \"beast\": a description of that name comes earlier"}},
    {"FaultInAPartsDescription", R"({"include": ["parts/bad_kinds.json"]})",
     {"include \"parts/bad_kinds.json\" > descriptions \"fox\" > components[0] LoaderProbe: LoaderProbe has no field"}},
    {"InstanceUnknownField",
     R"({"include": ["parts/kinds.json"], "objects": [{"name": "Wolf", "from": "beast",
         "components": [{"type": "LoaderProbe", "fields": {"colour": 1}}]}]})",
     {"objects[0] \"Wolf\" > components[0] LoaderProbe: LoaderProbe has no field \"colour\""}},
    {"InstanceUnknownKey", R"({"include": ["parts/kinds.json"], "objects": [{"from": "beast", "colour": 1}]})",
     {"objects[0] \"beast\": unknown object key \"colour\""}},
    {"DescriptionPathMissingWhereUsed",
     R"({"include": ["parts/kinds.json"], "objects": [{"name": "Hunter"}, {"name": "Wolf", "from": "beast"}]})",
     {"objects[1] \"Wolf\" > include \"parts/kinds.json\" > descriptions \"beast\" > components[0] LoaderProbe > "
      "field \"targets\"[1]: no object at path \"Points/Wolf_p1\""}},
    {"ChangedChildMadeFromAnother",
     R"({"include": ["parts/kinds.json"], "objects": [
         {"name": "Hunter"}, {"name": "Points", "children": [{"name": "W_p1"}]},
         {"name": "W", "from": "beast", "children": [{"name": "Tail", "from": "head"}]}]})",
     {"objects[2] \"W\" > children[0] \"Tail\" > \"from\": this child changes the description's child"}},
};

// Each row of the table gets the full fixture, so rows with an "include" read the real part files
// of their own content folder.
class SceneLoaderBadFile : public SceneLoaderTest, public ::testing::WithParamInterface<BadFile> {};

// Goes through the source alone. The first argument is a label for messages, not a file to open,
// and the error has to begin with it so that a reader knows which file is at fault.
TEST_P(SceneLoaderBadFile, IsRefusedWholeWithFileAndPlace) {
    const BadFile& bad = GetParam();
    std::string error;
    auto build = source().prepareText("content/scenes/Bad.json", bad.text, error);
    EXPECT_FALSE(build);
    EXPECT_EQ(error.rfind("content/scenes/Bad.json: ", 0), 0u) << error;
    // Each fragment is checked by itself, and a miss prints the whole message, which shows at once
    // whether the wording changed or the wrong fault was found.
    for (const auto& f : bad.fragments)
        EXPECT_NE(error.find(f), std::string::npos) << "want: " << f << "\ngot:  " << error;
}

// Runs the same rows through an engine that already shows a scene. Refusing has to come before any
// change: name, settings, roots and the objects themselves must be those of Good.
TEST_P(SceneLoaderBadFile, LeavesTheCurrentSceneInPlace) {
    content.scene(
        "Good", R"({"settings": {"look": "night"}, "objects": [{"name": "Keeper", "children": [{"name": "Child"}]}]})");
    content.scene("Bad", GetParam().text);
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    GameObject* keeper = engine->find("Keeper");
    ASSERT_NE(keeper, nullptr);
    // These refs turn empty if their objects are removed, so they can still be asked after the
    // failed load.
    const ObjectRef keeperRef = keeper->ref(), childRef = engine->find("Keeper/Child")->ref();

    // From here on the log holds the failed load alone.
    log::clear();
    EXPECT_FALSE(engine->loadSceneNow("Bad"));
    EXPECT_TRUE(log::contains((content.path() / "scenes" / "Bad.json").string() + ": ")) << log::tail().back();
    EXPECT_TRUE(log::contains(GetParam().fragments.front()));
    EXPECT_EQ(engine->sceneName(), "Good");
    EXPECT_EQ(engine->sceneSettings()["look"], "night");
    EXPECT_EQ(engine->roots().size(), 1u);
    // Address compared with address: a Keeper built a second time from the same text would not
    // pass.
    EXPECT_EQ(keeperRef.get(), keeper);
    EXPECT_TRUE(childRef);
    engine->frame();  // nothing half-built lingers either
    EXPECT_EQ(engine->roots().size(), 1u);
}

// The row's own name stands in for the running number googletest would use, so adding a row in the
// middle does not rename the ones after it.
INSTANTIATE_TEST_SUITE_P(Table, SceneLoaderBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// Other is in the build order but this test writes no file for it. The error must carry the full
// path that was tried, not just the scene's name.
TEST_F(SceneLoaderTest, MissingSceneFileIsRefusedWithItsPath) {
    std::string error;
    EXPECT_FALSE(source().prepare("Other", error));
    EXPECT_NE(error.find((content.path() / "scenes" / "Other.json").string() + ": no such file"), std::string::npos)
        << error;
}

// Paths in a template start below the template's root, and "." is that root even when written
// deeper down, as on Spine. Hunter is not part of Wolf, so it is looked for in the scene. Wolf
// also names itself as its corpse, and Bones comes after the template that uses it.
const char* kTemplateScene = R"({
  "objects": [
    {"name": "Hunter", "components": [{"type": "LoaderProbe", "fields": {"corpse": "Wolf"}}]}
  ],
  "templates": [
    {"name": "Wolf", "tag": "Animal",
     "components": [{"type": "LoaderProbe", "fields": {
         "target": "Root/Spine", "targets": [".", "Hunter"], "corpse": "Wolf", "spawns": ["Bones"]}}],
     "children": [
       {"name": "Root", "position": [0, 1, 0], "children": [
         {"name": "Spine", "components": [{"type": "LoaderProbe", "fields": {"number": 3, "target": "."}}]}]}]},
    {"name": "Bones"}
  ]
})";

// Spawns Wolf twice, checks that each copy points into itself, removes one, and then changes the
// scene to see that a held template still works.
TEST_F(SceneLoaderTest, SpawningATemplateTwiceGivesIndependentCopies) {
    content.scene("Good", kTemplateScene);
    content.scene("Other", R"({"objects": [{"name": "Hunter"}]})");
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    GameObject* hunter = engine->find("Hunter");
    // A copy of the reference and not a look into Hunter's field, because Hunter goes away with
    // the scene further down while the template is still needed.
    const TemplateRef wolf = probeOf(hunter)->corpse;
    ASSERT_TRUE(wolf);
    EXPECT_EQ(engine->roots().size(), 1u);  // templates are not objects of the scene

    const ObjectRef a = engine->spawn(wolf, {5, 0, 0}, kIdentity);
    const ObjectRef b = engine->spawn(wolf, {-5, 0, 0}, quatFromEulerDegrees({0, 180, 0}));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    // Hunter and the two copies.
    EXPECT_EQ(engine->roots().size(), 3u);
    expectVec(a->position(), {5, 0, 0});
    expectVec(b->position(), {-5, 0, 0});
    expectRotation(b->rotation(), {0, 180, 0});

    for (const ObjectRef& copy : {a, b}) {
        EXPECT_EQ(copy->name(), "Wolf");
        EXPECT_EQ(copy->tag(), "Animal");
        GameObject* spine = copy->findPath("Root/Spine");
        ASSERT_NE(spine, nullptr);
        // Only the root of a copy takes the position given to spawn; what lies below keeps the
        // local position from the file.
        expectVec(copy->findChild("Root")->localPosition(), {0, 1, 0});
        LoaderProbe* root = probeOf(copy.get());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->target.get(), spine);
        EXPECT_TRUE(root->targetAtAwake);
        // Spine's number, read as the copy's root woke. Spawning thus holds hooks back until the
        // whole copy is complete, as loading a scene does.
        EXPECT_EQ(root->targetNumberAtAwake, 3);
        ASSERT_EQ(root->targets.size(), 2u);
        EXPECT_EQ(root->targets[0], copy);
        EXPECT_EQ(root->targets[1].get(), hunter);  // a scene path from inside a template
        EXPECT_EQ(root->corpse.data, wolf.data);    // a template may name itself
        ASSERT_EQ(root->spawns.size(), 1u);
        EXPECT_EQ(root->spawns[0].name, "Bones");
        // The "." written on Spine leads to the copy's root and not to Spine itself.
        EXPECT_EQ(probeOf(spine)->target, copy);
    }

    // Removing one copy leaves the other whole.
    engine->remove(*a.get());
    // A frame runs before the checks, so they hold whether removal takes effect at once or at the
    // frame's end.
    engine->frame();
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(probeOf(b.get())->target.get(), b->findPath("Root/Spine"));

    // A held template outlives its scene; scene paths then find the live scene's objects.
    ASSERT_TRUE(engine->loadSceneNow("Other"));
    GameObject* newHunter = engine->find("Hunter");
    ASSERT_NE(newHunter, nullptr);
    const ObjectRef c = engine->spawn(wolf, {0, 0, 0}, kIdentity);
    ASSERT_TRUE(c);
    // The scene path was resolved again for this spawn: it leads to the Hunter of the new scene,
    // not to the one that was removed.
    EXPECT_EQ(probeOf(c.get())->targets[1].get(), newHunter);
    EXPECT_EQ(probeOf(c.get())->target.get(), c->findPath("Root/Spine"));
}

// An object marked with keepAlive passes into the next scene as it is; everything else goes,
// children together with their roots.
TEST_F(SceneLoaderTest, LoadingASceneRemovesTheOldOneExceptKeptObjects) {
    content.scene("Good", R"({"objects": [{"name": "Music"}, {"name": "Level", "children": [{"name": "Tree"}]}]})");
    content.scene("Other", R"({"objects": [{"name": "Menu"}]})");
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    GameObject* music = engine->find("Music");
    engine->keepAlive(*music);
    // Taken as refs, since Level and Tree are gone after the next load and may then be asked about
    // only through something that knows it.
    const ObjectRef musicRef = music->ref(), level = engine->find("Level")->ref(),
                    tree = engine->find("Level/Tree")->ref();

    ASSERT_TRUE(engine->loadSceneNow("Other"));
    EXPECT_FALSE(level);
    EXPECT_FALSE(tree);
    EXPECT_EQ(engine->find("Level"), nullptr);
    // Music is carried over as the same object, not copied.
    EXPECT_EQ(musicRef.get(), music);
    std::vector<std::string> names;
    for (GameObject* r : engine->roots()) names.push_back(r->name());
    // Kept roots stand before those of the new scene.
    EXPECT_EQ(names, (std::vector<std::string>{"Music", "Menu"}));
}

// A scene can be asked for by name or by its index in the build order, and both lead to the same
// place in the list.
TEST_F(SceneLoaderTest, BuildOrderGivesNamesAndIndices) {
    content.scene("Good", R"({"objects": [{"name": "G"}]})");
    content.scene("Other", R"({"objects": [{"name": "O"}]})");
    auto engine = makeEngine();
    EXPECT_EQ(engine->buildOrder(), (std::vector<std::string>{"Good", "Bad", "Other"}));
    EXPECT_EQ(engine->sceneCount(), 3);

    // Unlike loadSceneNow, this is followed by a frame before anything is checked, as the change
    // of scene is left to the frame.
    engine->loadScene(2);
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Other");
    EXPECT_EQ(engine->sceneIndex(), 2);
    EXPECT_NE(engine->find("O"), nullptr);

    engine->loadScene("Good");
    engine->frame();
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_EQ(engine->find("O"), nullptr);

    EXPECT_FALSE(engine->loadSceneNow("Level7"));  // not in the build order, even with a file
    EXPECT_EQ(engine->sceneName(), "Good");
}

// One way to spoil build_order.json or assets.json, the two files a source reads as it is
// constructed.
struct BadSideFile {
    const char* name;
    const char* file;  // build_order.json or assets.json
    // As a plain C string it ends at the first NUL, so the row about NUL writes the JSON escape
    // and not the byte itself.
    const char* text;  // nullptr: the file is missing
    const char* fragment;
};
void PrintTo(const BadSideFile& b, std::ostream* os) { *os << b.name; }

// Kept in named strings because the table stores bare pointers: a temporary would be gone by the
// time a test read it.
const std::string kDeepOrder = R"({"scenes": )" + nested(50000, "[", "", "]") + "}";
const std::string kDeepAssets = R"({"textures": {"wood": )" + nested(50000, R"({"a": )", "1", "}") + "}}";

// The two deep rows point into the strings above. Globals of one source file are set up from top
// to bottom, so those strings have to stay defined before this table.
const std::vector<BadSideFile> kBadSideFiles = {
    {"OrderMissing", "build_order.json", nullptr, "no such file"},
    {"OrderNotJson", "build_order.json", R"({"scenes": [)", "not valid JSON at byte"},
    {"OrderNotList", "build_order.json", R"({"scenes": "Good"})", "must be a list of names"},
    {"OrderUnknownKey", "build_order.json", R"({"scenes": [], "extra": 1})", "unknown key \"extra\""},
    {"OrderDuplicate", "build_order.json", R"({"scenes": ["Good", "Good"]})", "\"Good\" is listed twice"},
    {"AssetsMissing", "assets.json", nullptr, "no such file"},
    {"AssetsNotJson", "assets.json", "textures", "not valid JSON at byte"},
    {"AssetsUnknownSection", "assets.json", R"({"fonts": {}})", "unknown section \"fonts\""},
    {"AssetsEntryNotObject", "assets.json", R"({"sounds": {"click": 3}})", "sounds > \"click\": expected an object"},
    {"OrderDeep", "build_order.json", kDeepOrder.c_str(), "nested deeper than 64"},
    {"AssetsDeep", "assets.json", kDeepAssets.c_str(), "nested deeper than 64"},
    {"OrderNul", "build_order.json", "{\"scenes\": [\"Good\\u0000\"]}", "NUL character"},
};

class SceneLoaderBadSideFile : public SceneLoaderTest, public ::testing::WithParamInterface<BadSideFile> {};

// A fault in one side file costs exactly one log line and that file's contents, while the other is
// read as usual.
TEST_P(SceneLoaderBadSideFile, LogsOneLineAndLeavesItEmpty) {
    const BadSideFile& bad = GetParam();
    const fs::path file = content.path() / bad.file;
    // The fixture has already written a good file, so it is either written over or, for a row
    // without text, deleted.
    if (bad.text)
        writeFile(file, bad.text);
    else
        fs::remove(file);
    log::clear();
    // The constructor does the reading, so the file must be spoiled and the log cleared before
    // this line.
    FileSceneSource src(content.path());
    const auto lines = log::tail();
    // An assertion, since the lines below read the first entry. A second line would mean that one
    // fault was reported twice or harmed the other file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(bad.fragment), std::string::npos) << lines[0];
    if (std::string(bad.file) == "build_order.json") {
        EXPECT_TRUE(src.buildOrder().empty());
        EXPECT_TRUE(src.hasAsset(AssetKind::Texture, "wood"));
    } else {
        // The assets become an empty object and not null, so a lookup by section meets the same
        // type as in a good file.
        EXPECT_EQ(src.assets(), Json::object());
        EXPECT_FALSE(src.hasAsset(AssetKind::Texture, "wood"));
        EXPECT_EQ(src.buildOrder().size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SceneLoaderBadSideFile, ::testing::ValuesIn(kBadSideFiles),
                         [](const ::testing::TestParamInfo<BadSideFile>& info) {
                             return std::string(info.param.name);
                         });

// The part is listed after "objects" in this text and still comes first in the scene, so the place
// of "include" in the file does not matter. Paths and template names of the part are used by the
// file that includes it as if they were its own.
TEST_F(SceneLoaderTest, IncludedPartsComeFirstAndShareOnePathSpace) {
    std::string error;
    auto build = source().prepareText("inc.json", onPlayer("LoaderProbe", R"("target": "Shared/Panel", "corpse": "Corpse")",
                                                           R"(, "include": ["parts/common.json"])"),
                                      error);
    ASSERT_TRUE(build) << error;
    Engine engine;
    build(engine);
    const auto roots = engine.roots();
    ASSERT_EQ(roots.size(), 2u);
    // The part's object; Player, written in the file itself, follows as the second root.
    EXPECT_EQ(roots[0]->name(), "Shared");
    auto* probe = roots[1]->getComponent<LoaderProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->target.get(), engine.find("Shared/Panel"));
    EXPECT_EQ(probe->corpse.name, "Corpse");
}

// An object made from a description has its components, fields and children,
// with its own written over them; the description's paths start below it.
TEST_F(SceneLoaderTest, ObjectsMadeFromDescriptionsCarryTheirOwnFieldsBeside) {
    // Wolf uses beast almost as it is, Bear changes it through big_beast and again by its own
    // keys, and the last object takes even the name. Each name needs a point under Points, because
    // beast holds the path Points/{name}_p1 and a path without an object is refused.
    content.scene("Good", R"({
      "include": ["parts/kinds.json"],
      "descriptions": {
        "big_beast": {"from": "beast", "scale": [2, 2, 2],
                      "components": [{"type": "LoaderProbe", "fields": {"amount": 3}}]}
      },
      "objects": [
        {"name": "Hunter"},
        {"name": "Points", "children": [
          {"name": "Wolf_p1"}, {"name": "Bear_p1"}, {"name": "Cub_p1"}, {"name": "beast_p1"}]},
        {"name": "Wolf", "from": "beast", "position": [5, 0, 0]},
        {"name": "Bear", "from": "big_beast", "active": false, "tag": "Big",
         "components": [
           {"type": "LoaderProbe", "fields": {"number": 2, "targets": ["Hunter"]}},
           {"type": "LoaderProbe", "fields": {"number": 3}},
           {"type": "AudioSource", "enabled": false}],
         "children": [
           {"name": "Bear", "position": [0, 2, 0], "components": [{"type": "LoaderProbe", "fields": {"flag": true}}]},
           {"name": "Cub", "from": "beast"}]},
        {"from": "beast"}
      ]})");
    auto engine = makeEngine();
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("Good", &error)) << error;

    // As described, placed where it says.
    GameObject* wolf = engine->find("Wolf");
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->tag(), "Beast");
    // Wolf's own position replaces the [0, 0, 1] of beast; the two are not added.
    expectVec(wolf->localPosition(), {5, 0, 0});
    LoaderProbe* w = probeOf(wolf);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->number, 1);
    EXPECT_FLOAT_EQ(w->amount, 0.5f);
    EXPECT_EQ(w->corpse.name, "Carcass");
    ASSERT_EQ(wolf->children().size(), 2u);
    GameObject* head = wolf->children()[0];
    EXPECT_EQ(head->name(), "Wolf");  // the name mark
    EXPECT_EQ(wolf->children()[1]->name(), "Tail");
    expectVec(head->localPosition(), {0, 1, 0});
    EXPECT_EQ(w->target.get(), head);  // "{name}" below the object made
    // Four entries, the null at the end included.
    ASSERT_EQ(w->targets.size(), 4u);
    EXPECT_EQ(w->targets[0].get(), wolf);
    EXPECT_EQ(w->targets[1].get(), engine->find("Points/Wolf_p1"));
    EXPECT_EQ(w->targets[2].get(), engine->find("Hunter"));  // not below it: among the scene's objects
    EXPECT_FALSE(w->targets[3]);
    ASSERT_NE(probeOf(head), nullptr);
    EXPECT_EQ(probeOf(head)->number, 9);
    EXPECT_EQ(probeOf(head)->target.get(), head);  // "." of the head's own description
    ASSERT_NE(wolf->getComponent<AudioSource>(), nullptr);
    EXPECT_EQ(wolf->getComponent<AudioSource>()->clip.name, "shot");

    // A description built on another, and an object changing it: fields merge
    // by component (the k-th of a type into the k-th), children by name.
    GameObject* bear = engine->find("Bear");
    ASSERT_NE(bear, nullptr);
    EXPECT_FALSE(bear->activeSelf());
    EXPECT_EQ(bear->tag(), "Big");
    // Bear writes no position and neither does big_beast, so the one from beast comes through both
    // levels. The scale below comes from big_beast alone.
    expectVec(bear->localPosition(), {0, 0, 1});
    expectVec(bear->localScale(), {2, 2, 2});
    // Bear has two probes, and getComponent would give just one, so the list is searched by type.
    std::vector<LoaderProbe*> probes;
    for (const auto& c : bear->components())
        if (auto* p = dynamic_cast<LoaderProbe*>(c.get())) probes.push_back(p);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->number, 2);
    // Three layers meet in this component: amount 3 from big_beast over 0.5 from beast, number 2
    // from Bear over 1, and words left as beast wrote them.
    EXPECT_FLOAT_EQ(probes[0]->amount, 3.0f);
    EXPECT_EQ(probes[0]->words, (std::vector<std::string>{"base"}));
    ASSERT_EQ(probes[0]->targets.size(), 1u);  // a list field is replaced whole
    EXPECT_EQ(probes[1]->number, 3);           // a second of the type is added
    // The description has no second probe to merge with, so this one starts from the class
    // defaults and takes nothing from the first.
    EXPECT_EQ(probes[1]->amount, 0.0f);
    auto* sound = bear->getComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    // Bear's entry carries no "fields" at all: it switches the component off and leaves the clip
    // as described.
    EXPECT_FALSE(sound->enabled());
    EXPECT_EQ(sound->clip.name, "shot");
    // The head, Tail and then Cub. Changed children keep the description's places, and new ones
    // follow after them.
    ASSERT_EQ(bear->children().size(), 3u);
    GameObject* bearHead = bear->children()[0];
    // Beast calls this child {name}, which is "Bear" here, so the child that Bear writes under
    // that name changes it instead of adding another.
    EXPECT_EQ(bearHead->name(), "Bear");
    expectVec(bearHead->localPosition(), {0, 2, 0});
    EXPECT_TRUE(probeOf(bearHead)->flag);
    EXPECT_EQ(probeOf(bearHead)->number, 9);
    // The target is written as {name} and starts below the object made, so it leads to Bear/Bear
    // and not to the root called Bear.
    EXPECT_EQ(probes[0]->target.get(), bearHead);
    // A child made from a description inside the object: its paths start below it.
    GameObject* cub = bear->children()[2];
    EXPECT_EQ(cub->name(), "Cub");
    // For Cub the mark stands for its own name and not for Bear's, so its head is called Cub too.
    EXPECT_EQ(probeOf(cub)->target.get(), engine->find("Bear/Cub/Cub"));
    EXPECT_EQ(probeOf(cub)->targets[0].get(), cub);
    EXPECT_EQ(probeOf(cub)->targets[1].get(), engine->find("Points/Cub_p1"));

    // Without a name of its own, an object takes the description's.
    GameObject* plain = engine->find("beast");
    ASSERT_NE(plain, nullptr);
    // The name mark then becomes the description's name, which is why the scene has a beast_p1.
    EXPECT_EQ(probeOf(plain)->target.get(), engine->find("beast/beast"));
    EXPECT_TRUE(log::tail().empty());
}

// Here the links run forward: d0 needs d1, which needs d2, and so on to d100. That is 101 levels
// without a cycle, so the depth limit is the only rule it breaks.
TEST_F(SceneLoaderTest, DescriptionsNestingTooDeepAreRefused) {
    std::string text = R"({"descriptions": {)";
    for (int i = 0; i < 100; ++i)
        text += "\"d" + std::to_string(i) + "\": {\"from\": \"d" + std::to_string(i + 1) + "\"}, ";
    // d99 refers to this one, so leaving it out would bring an error about an unknown description
    // instead.
    text += R"("d100": {}}})";
    std::string error;
    EXPECT_FALSE(source().prepareText("deep.json", text, error));
    EXPECT_NE(error.find("descriptions nest more than 64 deep"), std::string::npos) << error;
}

// A "." in a description means the object made from it. Pup and its child Ear are both made from
// head, so each must point at itself, and the two spawned copies must not point at each other.
TEST_F(SceneLoaderTest, TemplatesMadeFromDescriptionsPointIntoEachCopy) {
    content.scene("Good", R"({"include": ["parts/kinds.json"],
      "objects": [{"name": "Hunter", "components": [{"type": "LoaderProbe", "fields": {"corpse": "Pup"}}]}],
      "templates": [{"name": "Pup", "from": "head", "children": [{"name": "Ear", "from": "head"}]}]})");
    auto engine = makeEngine();
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("Good", &error)) << error;
    // Templates are reached through a field that names them, which is all that Hunter is for in
    // this scene.
    const TemplateRef pup = probeOf(engine->find("Hunter"))->corpse;
    ASSERT_TRUE(pup);
    GameObject* a = engine->spawn(pup, {1, 0, 0}, kIdentity).get();
    GameObject* b = engine->spawn(pup, {2, 0, 0}, kIdentity).get();
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(probeOf(a)->target.get(), a);
    EXPECT_EQ(probeOf(b)->target.get(), b);
    ASSERT_EQ(a->children().size(), 1u);
    // Ear leads to Ear: a "." written directly in the template would have meant the template's
    // root, Pup.
    EXPECT_EQ(probeOf(a->children()[0])->target.get(), a->children()[0]);
}

// Reads one component's fields straight from the shipped content, without an engine. A scene or
// type that cannot be found gives null and not an empty object, so callers can tell the two apart.
TEST_F(SceneLoaderTest, SetupFieldsAreReadWithoutBuilding) {
    FileSceneSource real(TL_CONTENT_DIR);
    const Json map = real.setupFields("Levels", "SelectLevelScript");
    ASSERT_TRUE(map.is_object());
    EXPECT_EQ(map["LevelTime"].size(), 25u);
    EXPECT_TRUE(real.setupFields("Levels", "NoSuchType").is_null());
    EXPECT_TRUE(real.setupFields("NoSuchScene", "SelectLevelScript").is_null());
    // Level4 has its buttons from an included part, and this lookup stays within the scene file
    // itself.
    EXPECT_TRUE(real.setupFields("Level4", "UiButton").is_null()) << "parts are not searched";
}

// Checks the content that ships with the game against the names the code counts on, so renaming an
// asset or moving a scene shows up here.
TEST_F(SceneLoaderTest, RealContentFilesParse) {
    FileSceneSource real(TL_CONTENT_DIR);
    // The fixture cleared the log before the source was made, so a line here can only come from
    // reading the real build order and assets.
    EXPECT_TRUE(log::tail().empty()) << log::tail().front();
    // The whole list is compared in order, because a scene can be loaded by its index and a new
    // entry in the middle would shift those after it.
    EXPECT_EQ(real.buildOrder(),
              (std::vector<std::string>{"Splash", "Newmenu_OLD", "AnimalSelection", "LevelSelection", "Levels",
                                        "Newmenu", "Menu", "Game", "mainmenu", "Level1", "Level2", "Level3", "Level4",
                                        "Level5", "Level6", "Level8", "Level9", "GunSelection"}));
    for (const char* t : {"hud_counter", "hud_health", "panel_backdrop", "panel_complete", "panel_failed",
                          "panel_pause", "button_plain", "button_start", "button_pause"})
        EXPECT_TRUE(real.hasAsset(AssetKind::Texture, t)) << t;
    for (const char* s : {"click", "clock_tick", "mission_complete", "mission_failed", "gunshot", "impact"})
        EXPECT_TRUE(real.hasAsset(AssetKind::Sound, s)) << s;
    for (const char* s : {"Timerstyle", "countstyle", "rewardstyle", "textstyle", "button"}) {
        // An assertion, so that the test stops before looking inside a style that is not there.
        ASSERT_TRUE(real.hasAsset(AssetKind::Style, s)) << s;
        const Json& style = real.assets()["styles"][s];
        EXPECT_TRUE(style["fontSize"].is_number()) << s;
        // Four numbers, as in the colours of the textures.
        EXPECT_EQ(style["color"].size(), 4u) << s;
        EXPECT_TRUE(style["align"] == "left" || style["align"] == "center") << s;
    }
}

}  // namespace
