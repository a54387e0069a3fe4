// Scene objects and the components they carry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/pool.hpp"
#include "engine/core/refs.hpp"
#include "engine/core/routine.hpp"

namespace tl {

struct ComponentType;
class KeyStore;
class Gui;
struct Time;

// What a contact report tells each side: the other object and its tag.
struct Contact {
    ObjectRef other;
    std::string otherTag;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

// A script or engine part attached to a scene object. The engine calls the
// hooks; a component overrides the ones it needs.
class Component : public Pooled {
public:
    virtual ~Component() = default;

    // Hooks, in the order the engine calls them for one component. The names
    // leave the plain words (start, update) free for the game's own fields.
    virtual void onCreate() {}  // the object is created (first active)
    virtual void onEnable() {}  // the component becomes active
    virtual void onDisable() {}  // the component stops being active
    virtual void onStart() {}  // before its first every-frame call
    virtual void onUpdate() {}  // every frame while active
    virtual void onGUI() {}  // every GUI pass while active
    virtual void onContact(const Contact&) {}  // another body touched this object

    GameObject& gameObject() const { return *object_; }
    ObjectRef object() const;
    Engine& engine() const { return *engine_; }
    const ComponentType& type() const { return *type_; }

    // Whether the component itself is switched on.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy, and not removed.
    bool isActiveAndEnabled() const;
    // Between onEnable and onDisable: it has its every-frame turn from its start on.
    bool live() const { return live_; }

    // Conveniences that forward to the engine.
    KeyStore& keys() const;
    Gui& gui() const;
    const Time& time() const;

    // Calls this component's operation `op` (no arguments) after `seconds` of game time.
    void invoke(std::string_view op, float seconds);
    // Runs a timed routine owned by this component.
    void startRoutine(Routine routine);

protected:
    // While resting, the frame passes over the every-frame hook: for a component
    // with nothing to do each frame until it is called. Its place in the order stays.
    void setResting(bool on) { resting_ = on; }

private:
    friend class Engine;
    friend class GameObject;
    Engine* engine_ = nullptr;
    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    // One word, as every component has these and the frame's walk reads them.
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool live_ : 1 = false;  // between onEnable and onDisable
    bool resting_ : 1 = false;
    uint64_t order_ : 59 = 0;  // creation order, which the every-frame hooks follow
};
static_assert(sizeof(void*) != 8 || sizeof(Component) == 40, "a component's flags and order share one word");

// An object of the scene: name, tag, active flag, transform and components.
class GameObject : public Pooled {
public:
    const std::string& name() const { return details_->name; }
    void setName(std::string name) { details_->name = std::move(name); }
    const std::string& tag() const { return details_->tag; }
    void setTag(std::string tag) { details_->tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return details_->tag == tag; }

    // The object's own switch.
    bool activeSelf() const { return activeSelf_; }
    // Active only when it and all its parents are switched on (and not removed).
    bool activeInHierarchy() const { return activeInHierarchy_ && !removed_; }
    void setActive(bool on);
    bool removed() const { return removed_; }
    // Whether it or an object below it has its moves followed (Engine::watchTransform).
    bool transformWatched() const { return watched_; }

    ObjectRef ref() const;
    Engine& engine() const { return *engine_; }

    // Transform. Positions and rotations without "local" are in the world.
    // Inline for a root, the common case that thousands of animals ask for every frame.
    Vec3 position() const { return parent_ ? parent_->pointToWorld(localPosition_) : localPosition_; }
    void setPosition(const Vec3& p);
    Quat rotation() const { return parent_ ? parentRotation() * localRotation_ : localRotation_; }
    void setRotation(const Quat& q);
    // Both at once: one change counted, as a moving animal sets both every frame.
    void setPose(const Vec3& p, const Quat& q);
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; touch(); }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { localRotation_ = q; touch(); }
    Vec3 localScale() const { return details_->localScale; }
    void setLocalScale(const Vec3& s) { details_->localScale = s; touch(); }
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 eulerAngles() const { return eulerDegrees(rotation()); }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    // Re-parents, keeping the world pose. nullptr makes it a root.
    void setParent(GameObject* parent);
    const std::vector<GameObject*>& children() const { return details_->children; }
    // The direct child of that name, or nullptr.
    GameObject* findChild(std::string_view name) const;
    // A descendant by a path of names separated by '/', or nullptr.
    GameObject* findPath(std::string_view path) const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return details_->components; }
    template <class T>
    T* getComponent() const {
        for (auto& c : details_->components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> getRef() const {
        return Ref<T>{ref(), getComponent<T>()};
    }
    // The first component whose type has that registered name, or nullptr.
    Component* getComponent(std::string_view typeName) const;

    // Sends a message: every component here with an operation of that name
    // and no arguments runs it. Returns how many received it.
    int sendMessage(std::string_view op);

private:
    friend class Engine;
    explicit GameObject(Engine* engine) : engine_(engine) {}
    void refreshActive(bool parentActive);
    // Counts a transform change with the engine, and lists a watched object once.
    void touch();
    // A point of this object's local space in the world, and back.
    Vec3 pointToWorld(const Vec3& local) const;
    Vec3 pointFromWorld(const Vec3& world) const;
    Quat parentRotation() const;

    // What a frame reads of nearly every object is the one cache line of
    // the (line-aligned) pooled block: the handle's check, the switches, the
    // pose and the parent. The rest is a block of its own, so objects made
    // one after another (a body and its points) lie in consecutive lines.
    struct Details : Pooled {
        uint64_t serial = 0;  // creation order; slots are reused
        std::string name;
        std::string tag = "Untagged";
        Vec3 localScale{1.0f};
        std::vector<GameObject*> children;
        std::vector<std::unique_ptr<Component>> components;
    };
    Engine* engine_;
    GameObject* parent_ = nullptr;
    std::unique_ptr<Details> details_ = std::make_unique<Details>();
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool removed_ = false;
    bool keepAlive_ : 1 = false;
    bool watched_ : 1 = false;     // it, or an object below it, is watched (see Engine::watchTransform)
    bool moveListed_ : 1 = false;  // on the engine's list of moved watched objects
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tl
