#include "engine/core/engine.hpp"

#include <algorithm>
#include <atomic>

#include "engine/animation/pose.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_library.hpp"
#include "engine/audio/sound_stage.hpp"
#include "engine/core/device.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh.hpp"
#include "engine/store/key_store.hpp"

namespace tl {

// --- Scheduler ---------------------------------------------------------------

void Wait::await_suspend(Routine::Handle h) const { h.promise().scheduler->resumeAfter(seconds, h); }

namespace {
// Frame lengths are floats (1/50 s is a hair short), so a wait of a whole
// number of frames could come due one rounding error after its last frame.
// A deadline within a millionth of the wait counts as reached: far less than a frame.
double dueAt(double now, float seconds) {
    const double s = std::max(0.0, static_cast<double>(seconds));
    return now + s - s * 1e-6;
}
}  // namespace

Scheduler::~Scheduler() {
    while (!queue_.empty()) {
        if (queue_.top().routine) queue_.top().routine.destroy();
        queue_.pop();
    }
}

void Scheduler::start(Routine routine, ObjectRef owner) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().scheduler = this;
    h.promise().owner = owner;
    resume(h);
}

void Scheduler::resume(Routine::Handle h) {
    h.resume();
    // A routine that did not wait again has ended.
    if (h.done()) h.destroy();
}

void Scheduler::resumeAfter(float seconds, Routine::Handle h) {
    queue_.push(Entry{dueAt(time_.time, seconds), seq_++, h.promise().owner, h, {}});
}

void Scheduler::callAfter(float seconds, ObjectRef owner, std::function<void()> action) {
    Entry e{dueAt(time_.time, seconds), seq_++, owner, {}, std::move(action)};
    e.ownerless = !owner;
    queue_.push(std::move(e));
}

void Scheduler::runDue() {
    // Only what was due when this call began runs now.
    const uint64_t lastSeq = seq_;
    while (!queue_.empty() && queue_.top().at <= time_.time && queue_.top().seq < lastSeq) {
        Entry e = queue_.top();
        queue_.pop();
        const bool ownerGone = !e.ownerless && !e.owner;
        if (e.routine) {
            if (ownerGone)
                e.routine.destroy();
            else
                resume(e.routine);
        } else if (!ownerGone) {
            e.action();
        }
    }
}

// --- FrameSums ---------------------------------------------------------------

void FrameSums::hold(uint64_t frame) {
    if (!sums_.empty() && sums_.back().frame == frame)
        ++sums_.back().users;
    else
        sums_.push_back(Sum{frame});
}

template <class Sums>
auto* FrameSums::at(Sums& sums, uint64_t frame) {
    const auto it = std::lower_bound(sums.begin(), sums.end(), frame,
                                     [](const Sum& s, uint64_t f) { return s.frame < f; });
    return it != sums.end() && it->frame == frame ? &*it : nullptr;
}

void FrameSums::release(uint64_t frame) {
    if (Sum* s = at(sums_, frame)) --s->users;
}

float FrameSums::sum(uint64_t frame, bool thisFrame) const {
    const Sum* s = at(sums_, frame);
    return !s ? 0.0f : thisFrame ? s->now : s->before;
}

void FrameSums::advance(float dt) {
    std::erase_if(sums_, [](const Sum& s) { return s.users == 0; });
    for (Sum& s : sums_) {
        s.before = s.now;
        s.now += dt;
    }
}

// --- Engine ------------------------------------------------------------------

namespace {
uint32_t nextEngineSerial = 1;
}  // namespace

EngineConfig::EngineConfig() = default;
EngineConfig::~EngineConfig() = default;
EngineConfig::EngineConfig(EngineConfig&&) noexcept = default;
EngineConfig& EngineConfig::operator=(EngineConfig&&) noexcept = default;

Engine::Engine(EngineConfig config)
    : serial_(nextEngineSerial++),
      meshes_(std::make_unique<MeshLibrary>()),
      poses_(std::make_unique<PoseTable>()),
      sounds_(std::make_unique<SoundLibrary>()),
      keys_(config.keys ? std::move(config.keys) : makeMemoryKeyStore()),
      device_(config.device ? std::move(config.device) : std::make_unique<HeadlessDevice>()),
      scenes_(std::move(config.scenes)),
      audio_(config.audio ? std::move(config.audio) : std::make_unique<RecordingAudio>()),
      gui_(std::make_unique<Gui>()),
      input_(std::make_unique<Input>()),
      fixedDelta_(config.fixedDeltaTime),
      random_(config.seed) {
    if (liveBySerial_.size() <= serial_) liveBySerial_.resize(serial_ + 1, nullptr);
    liveBySerial_[serial_] = this;
    audio_->setClips(sounds_.get());
    gui_->setScreenSize(config.screenWidth, config.screenHeight);
}

Engine::~Engine() {
    for (GameObject* r : roots()) markRemoved(*r);
    purge();
    // The objects are gone; the services go while the backends are still here.
    services_.clear();
    liveBySerial_[serial_] = nullptr;
}

// The frame, top to bottom.
void Engine::frame(float dt) {
    // Time.
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += dt;
    ++time_.frameCount;
    sums_.advance(time_.deltaTime);
    updatesDone_ = false;

    // Read input: what was fed since the last frame becomes this frame's; every
    // touch that begins is also a press for this frame's GUI pass.
    input_->beginFrame();
    for (const Touch& t : input_->touches())
        if (t.phase == TouchPhase::Began) gui_->press(t.position);

    // A requested scene load takes effect here, between frames.
    applyPendingLoad();

    // Scene start for components that have not started.
    startPending();

    // Every frame, in creation order; what is created now waits for the next frame.
    // The list interleaves components of different kinds, which the hardware's
    // prefetchers follow badly: ask for each component a few steps ahead, and
    // for its object (read by nearly every hook) once the component has arrived.
    constexpr size_t kAhead = 8;
    const size_t n = updaters_.size();
    updateEnd_ = n;
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(updaters_[i + 2 * kAhead]);
        if (i + kAhead < n) __builtin_prefetch(updaters_[i + kAhead]->object_);
        Component* c = updaters_[i];
        updating_ = i;
        if (c->live_ && c->started_ && !c->resting_) c->onUpdate();
    }
    updating_ = kNotUpdating;
    updatesDone_ = true;

    // Timed routines and delayed calls whose time has come.
    scheduler_.runDue();

    // Physics, and the contacts it found.
    if (physics_) physics_->step(time_.deltaTime);

    // The GUI pass, after the focus moved by this frame's keys.
    gui_->navigate(*input_);
    gui_->beginPass();
    const size_t g = guiList_.size();
    for (size_t i = 0; i < g; ++i) {
        Component* c = guiList_[i];
        if (c->live_ && c->started_) c->onGUI();
    }
    drawStoreNotice();
    gui_->endPass();

    // Sound: where the listener and the sources are now, the settings, the world's ambience.
    updateSound(*this);

    // What was removed goes now.
    purge();
}

void Engine::frame() { frame(fixedDelta_); }

void Engine::drawStoreNotice() {
    const std::string& problem = keys_->problem();
    if (problem != storeNotice_) {
        storeNotice_ = problem;
        storeNoticeUntil_ = time_.realtimeSinceStartup + 10.0;
    }
    if (storeNotice_.empty() || time_.realtimeSinceStartup > storeNoticeUntil_) return;
    gui_->setMatrix(glm::mat4(1.0f));
    gui_->label(Rect{16.0f, gui_->screenHeight() - 48.0f, gui_->screenWidth() - 32.0f, 32.0f},
               "Progress cannot be saved: " + storeNotice_);
}

int Engine::stepSeconds(double seconds, int maxFrames) {
    const double until = dueAt(time_.time, static_cast<float>(seconds));
    int frames = 0;
    while (time_.time < until && frames < maxFrames) {
        frame();
        ++frames;
        if (time_.timeScale <= 0.0f) break;
    }
    return frames;
}

PhysicsWorld& Engine::physics() {
    if (!physics_) physics_ = makePhysicsWorld(*this);
    return *physics_;
}

void Engine::setTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }

// --- Objects -----------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object.reset(new GameObject(this));
    GameObject& o = *slot.object;
    o.index_ = index;
    o.generation_ = slot.generation;
    static std::atomic<uint64_t> serials{0};
    o.details_->serial = ++serials;
    o.details_->name = std::move(name);
    o.parent_ = parent;
    if (parent)
        parent->details_->children.push_back(&o);
    else
        rootList_.push_back(&o);
    o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent && parent->removed_) retire(o);  // goes with its parent, or it would outlive it
    return o;
}

Component* Engine::addComponent(GameObject& object, std::string_view typeName) {
    const ComponentType* t = registry().find(typeName);
    if (!t) {
        log::line("addComponent: unknown component " + std::string(typeName));
        return nullptr;
    }
    return addComponent(object, *t);
}

Component* Engine::addComponent(GameObject& object, const ComponentType& type) {
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    raw->engine_ = this;
    raw->object_ = &object;
    raw->type_ = &type;
    raw->order_ = ++componentsMade_;
    object.details_->components.push_back(std::move(c));
    all_.push_back(raw);
    activityChanged();
    if (type.hasUpdate) updaters_.push_back(raw);
    if (type.hasGui) guiList_.push_back(raw);
    if (buildDepth_ > 0)
        built_.push_back(raw);
    else if (object.activeInHierarchy())
        setLive(*raw, true);
    return raw;
}

void Engine::beginBuild() { ++buildDepth_; }

void Engine::endBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<Component*> built;
    built.swap(built_);
    // onCreate for all first, as a scene's objects all exist before any of them runs.
    for (Component* c : built)
        if (!c->object_->removed_ && c->isActiveAndEnabled() && !c->live_) setLive(*c, true);
}

void Engine::setLive(Component& c, bool live) {
    if (c.live_ == live) return;
    if (live && !c.awoken_) {
        c.awoken_ = true;
        c.onCreate();
        // onCreate may switch it off (then no onEnable, and so no onDisable), or on through another call.
        if (c.live_ || !c.isActiveAndEnabled()) return;
    }
    c.live_ = live;
    if (live) {
        c.onEnable();
        if (!c.started_) {
            toStart_.push_back(&c);
            startDue_ = true;
        }
    } else {
        c.onDisable();
    }
}

void Engine::refreshLiveness(GameObject& object) {
    if (buildDepth_ > 0) return;  // endBuild settles everything built
    for (size_t i = 0; i < object.details_->components.size(); ++i) {
        Component& c = *object.details_->components[i];
        setLive(c, c.enabled_ && object.activeInHierarchy());
    }
}

void Engine::startPending() {
    // Until a component becomes live, whatever waits is still inactive: the
    // walk would only put it back in its place.
    if (!startDue_) return;
    startDue_ = false;
    // Starting may create components that want starting too; they wait a frame.
    std::vector<Component*> now;
    now.swap(toStart_);
    for (Component* c : now) {
        if (c->started_ || c->object_->removed_) continue;
        if (!c->live_) {
            toStart_.push_back(c);  // starts when it becomes active
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
}

void Engine::markRemoved(GameObject& object) {
    if (object.removed_) return;
    // Index loops: the hooks may add children and components.
    for (size_t i = 0; i < object.details_->children.size(); ++i) markRemoved(*object.details_->children[i]);
    for (size_t i = 0; i < object.details_->components.size(); ++i) setLive(*object.details_->components[i], false);
    retire(object);
    // Children made by those hooks go too, or they would keep a freed parent.
    for (size_t i = 0; i < object.details_->children.size(); ++i) markRemoved(*object.details_->children[i]);
}

void Engine::retire(GameObject& object) {
    object.removed_ = true;
    activityChanged();
    ++slots_[object.index_].generation;  // its handles read absent from now on
    anyRemoved_ = true;
}

void Engine::remove(GameObject& object, float seconds) {
    if (object.removed_) return;
    if (seconds > 0.0f) {
        ObjectRef r = object.ref();
        scheduler_.callAfter(seconds, r, [this, r] {
            if (GameObject* o = r.get()) remove(*o);
        });
        return;
    }
    markRemoved(object);
}

void Engine::keepAlive(GameObject& object) {
    if (object.parent_) {
        log::line("keepAlive: only a root object can outlive its scene: " + object.details_->name);
        return;
    }
    object.keepAlive_ = true;
}

void Engine::watchTransform(GameObject& object) {
    for (GameObject* o = &object; o && !o->watched_; o = o->parent_) o->watched_ = true;
}

void Engine::takeMoved(std::vector<GameObject*>& out) {
    out.clear();
    out.swap(movedWatched_);
    std::erase_if(out, [](GameObject* o) {
        o->moveListed_ = false;
        return o->removed_;
    });
}

void Engine::purge() {
    if (!anyRemoved_) return;
    anyRemoved_ = false;
    auto dead = [](Component* c) { return c->object_->removed_; };
    std::erase_if(all_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(guiList_, dead);
    std::erase_if(toStart_, dead);
    std::erase_if(built_, dead);
    std::erase_if(rootList_, [](GameObject* o) { return o->removed_; });
    std::erase_if(movedWatched_, [](GameObject* o) { return o->removed_; });
    for (Slot& s : slots_) {
        GameObject* o = s.object.get();
        if (!o || !o->removed_) continue;
        if (o->parent_ && !o->parent_->removed_) std::erase(o->parent_->details_->children, o);
    }
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.object && s.object->removed_) {
            s.object.reset();
            freeSlots_.push_back(i);
        }
    }
}

// Slots are reused, so creation order is the serial, not the slot.
GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* first = nullptr;
    for (const Slot& s : slots_)
        if (s.object && s.object->activeInHierarchy() && s.object->details_->tag == tag &&
            (!first || s.object->details_->serial < first->details_->serial))
            first = s.object.get();
    return first;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const Slot& s : slots_)
        if (s.object && s.object->activeInHierarchy() && s.object->details_->tag == tag) out.push_back(s.object.get());
    std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) { return a->details_->serial < b->details_->serial; });
    return out;
}

Component* Engine::findObjectOfType(const ComponentType& type) const {
    for (Component* c : all_)
        if (c->isActiveAndEnabled() && type.isInstance(*c)) return c;
    return nullptr;
}

GameObject* Engine::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    if (slash != std::string_view::npos) {
        // Roots may share a name (several "Canvas"); the path decides.
        for (GameObject* r : rootList_)
            if (!r->removed_ && r->details_->name == head)
                if (GameObject* found = r->findPath(path.substr(slash + 1))) return found;
        return nullptr;
    }
    // A bare name: roots first, then any object, in slot order.
    for (GameObject* r : rootList_)
        if (!r->removed_ && r->details_->name == head) return r;
    for (const Slot& s : slots_)
        if (s.object && !s.object->removed_ && s.object->details_->name == head) return s.object.get();
    return nullptr;
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* r : rootList_)
        if (!r->removed_) out.push_back(r);
    return out;
}

ObjectRef Engine::spawn(const TemplateRef& templ, const Vec3& position, const Quat& rotation) {
    if (!templ.data || !scenes_) {
        log::line("spawn: no template");
        return {};
    }
    beginBuild();
    GameObject* o = scenes_->instantiate(*this, *templ.data);
    if (o) {
        o->setPosition(position);
        o->setRotation(rotation);
    }
    endBuild();
    return o ? o->ref() : ObjectRef{};
}

// --- Scenes ------------------------------------------------------------------

const std::vector<std::string>& Engine::buildOrder() const {
    static const std::vector<std::string> none;
    return scenes_ ? scenes_->buildOrder() : none;
}

int Engine::sceneCount() const { return static_cast<int>(buildOrder().size()); }

void Engine::loadScene(std::string_view name) {
    if (name.empty()) {
        log::line("loadScene: no scene name given");
        return;
    }
    pendingScene_ = std::string(name);
}

void Engine::loadScene(int buildIndex) {
    const auto& order = buildOrder();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(order.size())) {
        log::line("loadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = order[static_cast<size_t>(buildIndex)];
}

void Engine::applyPendingLoad() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    loadSceneNow(name);
}

bool Engine::loadSceneNow(const std::string& name, std::string* error) {
    auto refuse = [&](const std::string& why) {
        log::line("loadScene: " + why);
        if (error) *error = why;
        return false;
    };
    if (!scenes_) return refuse("no scenes are available, cannot load \"" + name + "\"");
    const auto& order = scenes_->buildOrder();
    const auto it = std::find(order.begin(), order.end(), name);
    if (it == order.end()) return refuse("no scene named \"" + name + "\" in the build order");
    std::string why;
    auto build = scenes_->prepare(name, why);
    if (!build) return refuse(why);
    unloadScene();
    sceneName_ = name;
    sceneIndex_ = static_cast<int>(it - order.begin());
    beginBuild();
    build(*this);
    endBuild();
    return true;
}

void Engine::unloadScene() {
    for (GameObject* r : roots())
        if (!r->keepAlive_) markRemoved(*r);
    purge();
}

}  // namespace tl
