// Handles to scene objects and components, and names of assets. A handle
// reads as absent once its object has been removed; nothing dangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tl {

class Engine;
class GameObject;
class Component;

// A handle to a scene object: which engine (by its serial number, so a handle
// that outlives its engine reads as absent), which slot and which use of it.
// Twelve bytes, as animals hold several each and a frame walks thousands.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(uint32_t engineSerial, uint32_t index, uint32_t generation)
        : engineSerial_(engineSerial), index_(index), generation_(generation) {}
    // The object, or nullptr when the handle is empty, the object is removed
    // or its engine is gone (a class-wide handle can outlive an engine).
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const = default;

private:
    uint32_t engineSerial_ = 0;  // 0: empty
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A handle to a component: absent once the component's object is removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(ObjectRef object, T* component) : object_(object), component_(component) {}
    T* get() const { return object_ ? component_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object() const { return object_; }

private:
    ObjectRef object_;
    T* component_ = nullptr;
};

// A template object of a scene file, to be spawned as copies.
struct TemplateData;
struct TemplateRef {
    std::shared_ptr<const TemplateData> data;
    std::string name;
    explicit operator bool() const { return data != nullptr; }
};

// Assets are referred to by name; the scene loader checks that the name exists.
enum class AssetKind { Texture, Sound, Style, Mesh };

template <AssetKind K>
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};
using TextureRef = AssetRef<AssetKind::Texture>;
using SoundRef = AssetRef<AssetKind::Sound>;
using StyleRef = AssetRef<AssetKind::Style>;
using MeshRef = AssetRef<AssetKind::Mesh>;

}  // namespace tl
