/*
 * Implements object handles, component switches, the transform chain, the hierarchy and calls by
 * operation name. An object stores its pose relative to its parent, so world queries walk up the
 * parent links and world setters convert back before storing. Transform setters end in touch,
 * which tells the engine of the move; activity changes go through refreshActive, which updates the
 * subtree and has the engine refresh liveness.
 */
#include "engine/core/object.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace tl {

// --- ObjectRef ---------------------------------------------------------------

GameObject* ObjectRef::get() const {
    const Engine* engine = Engine::bySerial(engineSerial_);
    return engine ? engine->resolve(index_, generation_) : nullptr;
}

// --- Component ---------------------------------------------------------------

ObjectRef Component::object() const { return object_->ref(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    engine_->activityChanged();
    engine_->refreshLiveness(*object_);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

KeyStore& Component::keys() const { return engine_->keys(); }
Gui& Component::gui() const { return engine_->gui(); }
const Time& Component::time() const { return engine_->time(); }

void Component::invoke(std::string_view op, float seconds) {
    // Looked up now rather than when the time is up, so an unknown name is logged at the call and
    // nothing is scheduled.
    const OpDesc* d = type_->op(op, 0);
    if (!d) {
        log::line("invoke: " + type_->name + " has no operation " + std::string(op));
        return;
    }
    Component* self = this;
    engine_->scheduler().callAfter(seconds, object(), [self, d] {
        std::string error;
        d->call(*self, nullptr, error);
    });
}

void Component::startRoutine(Routine routine) { engine_->scheduler().start(std::move(routine), object()); }

// --- GameObject --------------------------------------------------------------

static_assert(sizeof(GameObject) <= 64, "the hot part of an object is one cache line");

ObjectRef GameObject::ref() const { return ObjectRef{engine_->serial(), index_, generation_}; }

void GameObject::setActive(bool on) {
    if (activeSelf_ == on || removed_) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes the flag here and passes it down the subtree. An object switched off itself stays
// inactive under an active parent, and the engine hears only of objects whose result changed.
void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        engine_->activityChanged();
        engine_->refreshLiveness(*this);
    }
    // Index loop: the hooks may add children.
    for (size_t i = 0; i < details_->children.size(); ++i) details_->children[i]->refreshActive(now);
}

// Every ancestor's scale applies in its own frame, so the chain is walked whole.
Vec3 GameObject::pointToWorld(const Vec3& local) const {
    const Vec3 inParent = localPosition_ + localRotation_ * (details_->localScale * local);
    return parent_ ? parent_->pointToWorld(inParent) : inParent;
}

// Undoes pointToWorld, starting at the root. With position (1,0,0), scale 2 and no rotation, world
// (5,0,0) gives (4,0,0) and then (2,0,0). An axis scaled by 0 has no inverse and yields 0.
Vec3 GameObject::pointFromWorld(const Vec3& world) const {
    const Vec3 inParent = parent_ ? parent_->pointFromWorld(world) : world;
    const Vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    const Vec3 s = details_->localScale;
    return Vec3{s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void GameObject::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->pointFromWorld(p) : p;
    touch();
}

Quat GameObject::parentRotation() const { return parent_->rotation(); }

void GameObject::setRotation(const Quat& q) {
    // rotation() is parent times local, so the parent's inverse goes on the left; normalising
    // keeps rounding errors from building up.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    touch();
}

void GameObject::setPose(const Vec3& p, const Quat& q) {
    if (parent_) {
        localPosition_ = parent_->pointFromWorld(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = q;
    }
    touch();
}

void GameObject::touch() {
    ++engine_->transformEpoch_;
    // The flag keeps an object from being listed twice, however often it moves while listed.
    if (watched_ && !moveListed_) {
        moveListed_ = true;
        engine_->movedWatched_.push_back(this);
    }
}

void GameObject::setParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before relinking, since both walk up parent_. The setters below turn this pose into the
    // new parent's frame; localScale is left as it is.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    if (parent_)
        std::erase(parent_->details_->children, this);
    else
        std::erase(engine_->rootList_, this);
    parent_ = parent;
    if (parent_)
        parent_->details_->children.push_back(this);
    else
        engine_->rootList_.push_back(this);
    // A watched object's ancestors must be marked as well, as moving one of them moves it. The
    // walk stops at the first marked ancestor, because those above it are marked already.
    if (watched_)
        for (GameObject* p = parent_; p && !p->watched_; p = p->parent_) p->watched_ = true;
    setPosition(worldPos);
    setRotation(worldRot);
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    if (parent_ && parent_->removed_) engine_->markRemoved(*this);  // would outlive its parent
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : details_->children)
        if (!c->removed_ && c->details_->name == name) return c;
    return nullptr;
}

// An empty path returns this object itself, and a missing step ends the search with nullptr. "a/b"
// looks up "a" here, then "b" in that child.
GameObject* GameObject::findPath(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        at = at->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (auto& c : details_->components)
        if (c->type_->name == typeName) return c.get();
    return nullptr;
}

int GameObject::sendMessage(std::string_view op) {
    int received = 0;
    // Index loop: an operation may add components to this object.
    for (size_t i = 0; i < details_->components.size(); ++i) {
        // The vector may grow during the call, but a unique_ptr holds each component, so growth
        // does not move `c`. One added meanwhile is reached too, since size() is read again.
        Component* c = details_->components[i].get();
        const OpDesc* d = c->type_->op(op, 0);
        if (!d) continue;
        std::string error;
        d->call(*c, nullptr, error);
        ++received;
    }
    return received;
}

}  // namespace tl
