// The engine: the objects of the running scene, scene loading, time, timed
// routines and the services the game talks to. One frame is Engine::frame().
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/service_context.hpp"
#include "engine/core/time.hpp"

namespace tl {

// The subsystems are named here only; a file that uses one includes its header,
// so a change to one subsystem rebuilds what uses it and no more.
class AudioBackend;
class Device;
class Engine;
class Gui;
class Input;
class KeyStore;
class MeshLibrary;
class PhysicsWorld;
class PoseTable;
class SoundLibrary;
class Terrain;

// Waiting routines and delayed calls, ordered by the game time they are due.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a routine owned by `owner`: runs it to its first wait now.
    void start(Routine routine, ObjectRef owner);
    // Resumes a suspended routine after `seconds` of game time.
    void resumeAfter(float seconds, Routine::Handle h);
    // Runs `action` after `seconds` of game time, unless `owner` is removed first.
    void callAfter(float seconds, ObjectRef owner, std::function<void()> action);
    // Runs everything that is due; what becomes due while running waits for the next call.
    void runDue();
    size_t pending() const { return queue_.size(); }

private:
    struct Entry {
        double at;
        uint64_t seq;
        ObjectRef owner;
        Routine::Handle routine;
        std::function<void()> action;
        bool ownerless = false;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.at != b.at ? a.at > b.at : a.seq > b.seq;
        }
    };
    void resume(Routine::Handle h);

    const Time& time_;
    uint64_t seq_ = 0;
    std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
};

// Where scenes come from: the build order and a way to build a scene by name.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Scene names in build order; a scene's index is its position here.
    virtual const std::vector<std::string>& buildOrder() const = 0;
    // Reads and checks the scene without touching the engine. On success,
    // returns the step that creates its objects; on failure, an empty
    // function and the reason in `error`.
    virtual std::function<void(Engine&)> prepare(const std::string& name, std::string& error) = 0;
    // Creates a copy of a template's objects, inactive hooks deferred until endBuild.
    virtual GameObject* instantiate(Engine& engine, const TemplateData& data) = 0;
};

struct EngineConfig {
    EngineConfig();
    ~EngineConfig();
    EngineConfig(EngineConfig&&) noexcept;
    EngineConfig& operator=(EngineConfig&&) noexcept;

    std::unique_ptr<KeyStore> keys;          // default: a memory store
    std::unique_ptr<Device> device;          // default: HeadlessDevice
    std::unique_ptr<SceneSource> scenes;     // default: none (scenes cannot be loaded)
    std::unique_ptr<AudioBackend> audio;     // default: a recording backend
    float fixedDeltaTime = 1.0f / 60.0f;     // frame time of headless frames
    uint64_t seed = Random::kDefaultSeed;    // the random source's start
    float screenWidth = 1280, screenHeight = 720;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- The frame ---------------------------------------------------------
    // One frame of the fixed headless length.
    void frame();
    // One frame of `dt` unscaled seconds.
    void frame(float dt);
    // While the every-frame hooks run: the component `k` places after the one
    // running now in their order (it may be switched off, or not started), or
    // nullptr. For work a component does ahead for a later one.
    Component* upcomingUpdate(size_t k) const {
        const size_t i = updating_ + k;
        return updating_ != kNotUpdating && i < updateEnd_ ? updaters_[i] : nullptr;
    }
    // Whether the every-frame hooks of this frame have gone past `c`'s place in
    // their order (creation order); between frames, true.
    bool pastTurn(const Component& c) const {
        return updating_ != kNotUpdating ? updaters_[updating_]->order_ > c.order_ : updatesDone_;
    }
    // Steps frames until `seconds` of game time have passed (time scale must be above 0),
    // or `maxFrames` frames. Returns the frames stepped.
    int stepSeconds(double seconds, int maxFrames = 1000000);

    // --- Objects -----------------------------------------------------------
    // Creates an active object at the root, or under `parent`.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Adds a registered component by type name; nullptr if the type is unknown.
    Component* addComponent(GameObject& object, std::string_view typeName);
    Component* addComponent(GameObject& object, const ComponentType& type);
    template <class T>
    T& addComponent(GameObject& object, std::string_view typeName) {
        return *static_cast<T*>(addComponent(object, typeName));
    }
    // Removes the object and its children now, or after `seconds` of game time.
    // Its handles read as absent from then on; its memory goes at the end of the frame.
    void remove(GameObject& object, float seconds = 0.0f);
    // Keeps a root object (and its children) when another scene is loaded.
    void keepAlive(GameObject& object);
    // Resolves a handle (used by ObjectRef). Inline: animals resolve several a frame each.
    GameObject* resolve(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        // Removal moves the slot's generation on at once, so the slot alone answers.
        return s.generation == generation ? s.object.get() : nullptr;
    }
    // The engine numbered `serial` while it exists, or nullptr.
    static const Engine* bySerial(uint32_t serial) {
        return serial < liveBySerial_.size() ? liveBySerial_[serial] : nullptr;
    }
    uint32_t serial() const { return serial_; }

    // The first active object with that tag, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    // Every active object with that tag, in creation order.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The first active component of that kind, or nullptr. The answer is
    // kept until a component is added or one's activity changes: the HUD asks
    // several times a frame, and a search casts every component.
    template <class T>
    T* findObjectOfType() const {
        const size_t kind = kindSlot<T>();
        if (kind >= found_.size()) found_.resize(kind + 1);
        Found& f = found_[kind];
        if (f.activity != activity_) {
            f.activity = activity_;
            f.component = nullptr;
            for (Component* c : all_)
                if (c->isActiveAndEnabled())
                    if (auto* t = dynamic_cast<T*>(c)) {
                        f.component = t;
                        break;
                    }
        }
        return static_cast<T*>(f.component);
    }
    Component* findObjectOfType(const ComponentType& type) const;
    // An object by name or by a path "Root/Child/..." from a root; inactive ones too.
    GameObject* find(std::string_view path) const;
    // The root objects, in creation order.
    std::vector<GameObject*> roots() const;
    // Spawns a copy of a template at a position and rotation; empty if it cannot.
    ObjectRef spawn(const TemplateRef& templ, const Vec3& position, const Quat& rotation);

    // Building: while a build is open, created objects do not run their hooks;
    // endBuild runs them for everything created, in creation order.
    void beginBuild();
    void endBuild();

    // --- Scenes ------------------------------------------------------------
    // Asks for a scene by name or build index; it is loaded between frames.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // Loads at once (outside a frame): false, with the reason logged, when the
    // scene is unknown or its file is refused; the current scene then stays.
    bool loadSceneNow(const std::string& name, std::string* error = nullptr);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    int sceneCount() const;
    const std::vector<std::string>& buildOrder() const;
    bool hasPendingLoad() const { return !pendingScene_.empty(); }
    // The current scene file's "settings" (look, terrain, ...), as written there.
    const Json& sceneSettings() const { return sceneSettings_; }
    void setSceneSettings(Json settings) {
        sceneSettings_ = std::move(settings);
        ++sceneSettingsRevision_;
    }
    // Goes up each time the settings are set (a scene load): what is read from them is read again only then.
    uint64_t sceneSettingsRevision() const { return sceneSettingsRevision_; }

    // --- Time --------------------------------------------------------------
    const Time& time() const { return time_; }
    // Sums of game time by start frame, for what counts game time without a step of its own.
    FrameSums& frameSums() { return sums_; }
    void setTimeScale(float scale);
    void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
    float fixedDeltaTime() const { return fixedDelta_; }
    void setFixedDeltaTime(float dt) { fixedDelta_ = dt; }
    Scheduler& scheduler() { return scheduler_; }

    // --- Services ----------------------------------------------------------
    KeyStore& keys() { return *keys_; }
    Device& device() { return *device_; }
    Gui& gui() { return *gui_; }
    // What the player did this frame (fed by the window or the driver).
    Input& input() { return *input_; }
    const Input& input() const { return *input_; }
    AudioBackend& audio() { return *audio_; }
    SceneSource* scenes() { return scenes_.get(); }
    const SceneSource* scenes() const { return scenes_.get(); }
    // What Models, Animations and AudioSources may name: registered by the game at start-up.
    MeshLibrary& meshes() { return *meshes_; }
    const MeshLibrary& meshes() const { return *meshes_; }
    PoseTable& poses() { return *poses_; }
    const PoseTable& poses() const { return *poses_; }
    SoundLibrary& sounds() { return *sounds_; }
    const SoundLibrary& sounds() const { return *sounds_; }
    // The physics world, made on first use.
    PhysicsWorld& physics();
    bool hasPhysics() const { return physics_ != nullptr; }
    // Goes up whenever any object's transform is set (physics re-reads poses only then).
    uint64_t transformEpoch() const { return transformEpoch_; }
    // Objects whose moves the physics follows: once `object` is watched, a
    // transform set on it or on any object above it puts that object on the
    // list of moved ones (once until the list is taken). The physics takes
    // the list and walks only what moved.
    void watchTransform(GameObject& object);
    // Hands over the moved objects since the last call (none removed) and empties the list.
    void takeMoved(std::vector<GameObject*>& out);
    bool anyMoved() const { return !movedWatched_.empty(); }
    // The one random source of this engine (seeded from the config).
    Random& random() { return random_; }
    // The terrain most recently enabled that is still active, or nullptr.
    Terrain* terrain() const;

    // Services of this engine by type, one of each (the kit's rules, the ad
    // services, ...): made on first use with T's default constructor, or set.
    template <class T>
    T* findService() const { return services_.find<T>(); }
    template <class T>
    T& service() { return services_.get<T>(); }
    template <class T>
    T& setService(std::unique_ptr<T> service) { return services_.set<T>(std::move(service)); }
    template <class T>
    void removeService() { services_.remove<T>(); }

    // Every live component, in creation order (driver and tools).
    const std::vector<Component*>& components() const { return all_; }

private:
    friend class GameObject;
    friend class Component;
    struct Slot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };

    void applyPendingLoad();
    void startPending();
    void unloadScene();
    void purge();
    void markRemoved(GameObject& object);
    // Marks one object removed and moves its slot's generation on.
    void retire(GameObject& object);
    // Runs onCreate/onEnable or onDisable for components whose liveness changed.
    void refreshLiveness(GameObject& object);
    void setLive(Component& c, bool live);
    // The one message that progress cannot be saved, drawn over the game's GUI for a while.
    void drawStoreNotice();
    // A component was added, or one's activity (enabled, active, removed) may have changed.
    void activityChanged() { ++activity_; }
    // A small number of its own for each type findObjectOfType is asked for.
    template <class T>
    static size_t kindSlot() {
        static const size_t slot = kinds_++;
        return slot;
    }
    struct Found {
        uint64_t activity = 0;  // activity_ when found
        void* component = nullptr;  // the T found, or nullptr
    };

    uint32_t serial_;
    std::unique_ptr<MeshLibrary> meshes_;
    std::unique_ptr<PoseTable> poses_;
    std::unique_ptr<SoundLibrary> sounds_;  // before the audio backend, which reads it
    std::unique_ptr<KeyStore> keys_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<SceneSource> scenes_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<Input> input_;
    Time time_;
    FrameSums sums_;
    Scheduler scheduler_{time_};
    float fixedDelta_;
    Random random_;
    // After the backends, so a service may still use them while it goes.
    ServiceContext services_;

    // Every engine made so far by serial, null once gone: one look-up answers
    // whether a handle's engine still exists. Constant-initialised, so it
    // outlasts every engine with static storage.
    inline static std::vector<const Engine*> liveBySerial_;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<GameObject*> rootList_;
    std::vector<Component*> all_;       // creation order
    std::vector<Component*> updaters_;  // components with an every-frame hook
    static constexpr size_t kNotUpdating = static_cast<size_t>(-1);
    size_t updating_ = kNotUpdating;  // the updater whose hook runs now
    size_t updateEnd_ = 0;            // the updaters this frame calls: what is added meanwhile waits
    bool updatesDone_ = true;         // this frame's every-frame hooks have run
    uint64_t componentsMade_ = 0;     // for each component's order_
    std::vector<Component*> guiList_;   // components with a GUI hook
    std::vector<Component*> toStart_;  // in the order they became live first
    bool startDue_ = false;            // one of toStart_ became live since the last walk
    std::vector<Component*> built_;     // created during an open build
    int buildDepth_ = 0;
    bool anyRemoved_ = false;
    uint64_t transformEpoch_ = 0;
    std::vector<GameObject*> movedWatched_;  // see watchTransform
    uint64_t activity_ = 1;  // see activityChanged
    mutable std::vector<Found> found_;  // findObjectOfType's answers by kindSlot
    inline static std::atomic<size_t> kinds_{0};

    std::string sceneName_;
    int sceneIndex_ = -1;
    std::string pendingScene_;
    Json sceneSettings_ = Json::object();
    uint64_t sceneSettingsRevision_ = 0;
    std::string storeNotice_;       // the store problem last shown
    double storeNoticeUntil_ = 0.0;  // real time it is shown until
};

}  // namespace tl
