// What the scene loader's tests share: a component with a field of every
// kind, a content folder of the test's own (build order, assets, parts) and an
// engine reading scenes from it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/ui.hpp"
#include "engine/scene/scene_loader.hpp"

namespace tl::scene_test {

namespace fs = std::filesystem;

// A static inside an inline function is one list for the whole program, so tests in different
// source files see the same events. It outlives each test, which is why SetUp clears it.
inline std::vector<std::string>& events() {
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
    // Identity, with w first. Scene files give a rotation as three Euler angles in degrees, not as
    // a quaternion.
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
    // Registered through shared() below, so a scene file that tries to set it is refused.
    static inline int sharedCount = 0;

    // What awake saw.
    bool targetAtAwake = false;
    // Stays -1 unless the target was there and had a probe of its own, which keeps "nothing seen"
    // apart from a target whose number was still 0.
    int targetNumberAtAwake = -1;
    size_t rootsAtAwake = 0;

    // Ties each name used in scene files to a member. The values that awake records are not
    // listed, so a scene file cannot set them.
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

    // Copies what is visible at the moment the object wakes, because a check made after loading
    // could not tell when the target was set.
    void onCreate() override {
        events().push_back("awake " + gameObject().name());
        targetAtAwake = static_cast<bool>(target);
        if (GameObject* o = target.get())
            if (auto* p = o->getComponent<LoaderProbe>()) targetNumberAtAwake = p->number;
        rootsAtAwake = engine().roots().size();
    }
    void onStart() override { events().push_back("start " + gameObject().name()); }
};

inline LoaderProbe* probeOf(GameObject* o) { return o ? o->getComponent<LoaderProbe>() : nullptr; }

// Binary mode keeps newlines and NUL bytes as given. The stream is a temporary, so the file is
// flushed and closed before the function returns and can be read straight away.
inline void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A content folder of its own per test: build order, assets and scene files.
class ContentDir {
public:
    // The process id keeps test programs running side by side apart, the counter keeps folders
    // within one process apart, and the random number covers a folder left behind under a reused
    // id.
    ContentDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() / ("tl-scene-loader-" + std::to_string(getpid()) + "-" +
                                             std::to_string(counter++) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_ / "scenes");
        // The place in this list is the scene's index: Good 0, Bad 1, Other 2. Listing a name does
        // not create its file; a test writes it with scene().
        writeFile(path_ / "build_order.json", R"({"scenes": ["Good", "Bad", "Other"]})");
        writeFile(path_ / "assets.json", R"({
            "textures": {"wood": {"color": [0.5, 0.3, 0.1, 1]}, "stone": {"kind": "flat"}},
            "sounds": {"shot": {}, "click": {}},
            "styles": {"big": {"fontSize": 30}},
            "meshes": {"wolf": {}}
        })");
        fs::create_directories(path_ / "parts");
        writeFile(path_ / "parts" / "common.json",
                  R"({"objects": [{"name": "Shared", "children": [{"name": "Panel"}]}], "templates": [{"name": "Corpse"}]})");
        writeFile(path_ / "parts" / "bad.json", R"({"objects": [{"name": "Broken", "colour": "red"}]})");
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
        // Given an error_code, remove_all reports a failed removal without throwing, which matters
        // in a destructor.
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

class SceneLoaderTest : public ::testing::Test {
protected:
    // The event list and the log belong to the process and not to the fixture, so both are emptied
    // here before a test relies on them.
    void SetUp() override {
        registerEngineTypes();
        registry().add<LoaderProbe>("LoaderProbe");
        events().clear();
        log::setEcho(false);
        log::clear();
    }
    void TearDown() override { log::setEcho(true); }

    // An engine reading scenes from the test's content folder.
    std::unique_ptr<Engine> makeEngine() {
        EngineConfig config;
        config.scenes = std::make_unique<FileSceneSource>(content.path());
        return std::make_unique<Engine>(std::move(config));
    }
    // Each call makes a new source, which reads build_order.json and assets.json while being
    // constructed, so a test has to change those files first.
    FileSceneSource source() const { return FileSceneSource(content.path()); }

    // Made with the fixture and destroyed after TearDown, so the folder lasts for the whole test.
    ContentDir content;
};

inline void expectVec(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}
inline void expectRotation(const Quat& got, const Vec3& eulerDegrees) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between the two, so 1e-5 allows about half a degree.
    const Quat want = quatFromEulerDegrees(eulerDegrees);
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f);
}


// A scene of one object "Player" with one component; `fields` is the inside of its "fields".
inline std::string onPlayer(const std::string& type, const std::string& fields, const std::string& more = "") {
    // `fields` and `more` are pasted in as raw JSON. `more` lands beside "objects" at the top
    // level and has to bring its own leading comma.
    return R"({"objects": [{"name": "Player", "components": [{"type": ")" + type + R"(", "fields": {)" + fields +
           "}}]}]" + more + "}";
}

// `open` written `depth` times around `inner`, then `close` as often.
inline std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    // A depth of 2 around 1 with square brackets gives [[1]], and a depth of 0 gives `inner`
    // alone.
    std::string out;
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

}  // namespace tl::scene_test
