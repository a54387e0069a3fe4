// The registry of component types. Each component class declares, once, in a
// static `describe` function beside its fields:
//
//   static void describe(TypeBuilder<Lamp>& t) {
//       t.field("brightness", &Lamp::brightness)   // set-up field
//        .shared("lit", &lampState, &LampState::lit)  // class-wide field, per engine
//        .op("Switch", &Lamp::Switch);             // public operation
//   }
//
// and is registered with registry().add<Lamp>("Lamp").
// The scene loader sets fields from that list, messages and delayed calls find
// operations there, and the driver reads `Class.field` and calls operations
// through it. A class-wide field is a member of a service of the engine
// (`lampState(engine)`), so each engine has its own and a new engine starts
// clean; one bound to a process-wide variable is remembered as it is at
// registration (program start) so that resetShared() can restore it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {

using Json = nlohmann::json;

enum class FieldKind {
    Bool, Int, Float, String, Vec3, Quat, Rect,
    IntList, FloatList, StringList,
    Object, ObjectList, Template, TemplateList, Asset, AssetList,
};

// The kind of a field for its C++ type.
template <class F> struct FieldTraits;
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldTraits<Quat> { static constexpr FieldKind kind = FieldKind::Quat; };
template <> struct FieldTraits<Rect> { static constexpr FieldKind kind = FieldKind::Rect; };
template <> struct FieldTraits<std::vector<int>> { static constexpr FieldKind kind = FieldKind::IntList; };
template <> struct FieldTraits<std::vector<float>> { static constexpr FieldKind kind = FieldKind::FloatList; };
template <> struct FieldTraits<std::vector<std::string>> { static constexpr FieldKind kind = FieldKind::StringList; };
template <> struct FieldTraits<ObjectRef> { static constexpr FieldKind kind = FieldKind::Object; };
template <> struct FieldTraits<std::vector<ObjectRef>> { static constexpr FieldKind kind = FieldKind::ObjectList; };
template <> struct FieldTraits<TemplateRef> { static constexpr FieldKind kind = FieldKind::Template; };
template <> struct FieldTraits<std::vector<TemplateRef>> { static constexpr FieldKind kind = FieldKind::TemplateList; };
template <AssetKind K> struct FieldTraits<AssetRef<K>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static constexpr AssetKind asset = K;
};
template <AssetKind K> struct FieldTraits<std::vector<AssetRef<K>>> {
    static constexpr FieldKind kind = FieldKind::AssetList;
    static constexpr AssetKind asset = K;
};

struct FieldDesc {
    std::string name;
    FieldKind kind;
    AssetKind asset = AssetKind::Texture;  // for Asset and AssetList
    // Address of the value: of the component's member.
    std::function<void*(Component*)> address;
};

// A class-wide field: a member of a service of the engine, or (processWide) a
// variable of the program that every engine shares, whose address needs no
// engine (null).
struct SharedFieldDesc {
    std::string name;
    FieldKind kind;
    AssetKind asset = AssetKind::Texture;
    std::function<void*(Engine*)> address;
    bool processWide = false;
};

// Reads a value of a plain kind (not Object or Template) as JSON.
Json readValue(FieldKind kind, const void* address);
// Writes a value of a plain kind from JSON; false with a reason when the JSON does not fit.
bool writeValue(FieldKind kind, void* address, const Json& value, std::string& error);
// A readable name of a kind ("int", "object", ...).
const char* kindName(FieldKind kind);

struct OpDesc {
    std::string name;
    int arity = 0;
    // Runs the operation with arguments from JSON; false with a reason on a bad argument.
    std::function<bool(Component&, const Json& args, std::string& error)> call;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldDesc> fields;   // set-up fields, in declaration order
    std::vector<SharedFieldDesc> shared;  // class-wide fields
    std::vector<OpDesc> ops;
    std::map<std::string, Json, std::less<>> sharedDefaults;
    bool hasUpdate = false;
    bool hasGui = false;

    const FieldDesc* field(std::string_view n) const;
    const SharedFieldDesc* sharedField(std::string_view n) const;
    // The operation of that name; with an arity, the overload taking that many arguments.
    const OpDesc* op(std::string_view n, int arity = -1) const;
};

namespace detail {
template <class A> A argAs(const Json& j, bool& ok);
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // A set-up field: a member of T or of one of its bases.
    template <class F, class B>
    TypeBuilder& field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        FieldDesc d{name, FieldTraits<F>::kind, assetOf<F>(), [member](Component* c) -> void* {
                        return &(static_cast<T*>(c)->*member);
                    }};
        type_.fields.push_back(std::move(d));
        return *this;
    }

    // Numbered set-up fields over an array member: `prefix` followed by
    // first, first + 1, ... ("levelstyle1" ... "levelstyle30").
    template <class F, size_t N, class B>
    TypeBuilder& fields(const std::string& prefix, std::array<F, N> B::*member, int first = 1) {
        static_assert(std::is_base_of_v<B, T>);
        for (size_t i = 0; i < N; ++i) {
            FieldDesc d{prefix + std::to_string(first + static_cast<int>(i)), FieldTraits<F>::kind, assetOf<F>(),
                        [member, i](Component* c) -> void* { return &(static_cast<T*>(c)->*member)[i]; }};
            type_.fields.push_back(std::move(d));
        }
        return *this;
    }

    // A class-wide field kept per engine: `member` of the service that
    // `service(engine)` hands out.
    template <class S, class F>
    TypeBuilder& shared(const char* name, S& (*service)(Engine&), F S::*member) {
        SharedFieldDesc d{name, FieldTraits<F>::kind, assetOf<F>(),
                          [service, member](Engine* e) -> void* { return &(service(*e).*member); }, false};
        type_.shared.push_back(std::move(d));
        return *this;
    }
    // A class-wide field shared by every engine of the program: a static variable.
    template <class F>
    TypeBuilder& shared(const char* name, F* variable) {
        SharedFieldDesc d{name, FieldTraits<F>::kind, assetOf<F>(), [variable](Engine*) -> void* { return variable; },
                          true};
        type_.shared.push_back(std::move(d));
        return *this;
    }

    // A public operation: a member function of T or of a base, returning nothing.
    template <class B, class... A>
    TypeBuilder& op(const char* name, void (B::*fn)(A...)) {
        static_assert(std::is_base_of_v<B, T>);
        OpDesc d;
        d.name = name;
        d.arity = sizeof...(A);
        d.call = [fn](Component& c, const Json& args, std::string& error) {
            return invokeWith<std::decay_t<A>...>(static_cast<T&>(c), fn, args, error,
                                                  std::index_sequence_for<A...>{});
        };
        type_.ops.push_back(std::move(d));
        return *this;
    }

private:
    template <class F>
    static constexpr AssetKind assetOf() {
        if constexpr (FieldTraits<F>::kind == FieldKind::Asset || FieldTraits<F>::kind == FieldKind::AssetList)
            return FieldTraits<F>::asset;
        else
            return AssetKind::Texture;
    }

    template <class... D, class Fn, size_t... I>
    static bool invokeWith(T& self, Fn fn, const Json& args, std::string& error, std::index_sequence<I...>) {
        constexpr size_t n = sizeof...(D);
        const size_t given = args.is_array() ? args.size() : (args.is_null() ? 0 : 1);
        if (given != n) {
            error = "expects " + std::to_string(n) + " argument(s), got " + std::to_string(given);
            return false;
        }
        if constexpr (n == 0) {
            (self.*fn)();
            return true;
        } else {
            bool ok = true;
            std::tuple<D...> values{detail::argAs<D>(args.is_array() ? args[I] : args, ok)...};
            if (!ok) {
                error = "bad argument type";
                return false;
            }
            std::apply([&](auto&... v) { (self.*fn)(v...); }, values);
            return true;
        }
    }

    ComponentType& type_;
};

class Registry {
public:
    // Registers a component class under its name; a second call is ignored.
    template <class T>
    ComponentType& add(const std::string& name) {
        if (auto* t = find(name)) return *t;
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->create = [] { return std::make_unique<T>(); };
        type->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        type->hasUpdate = !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
        type->hasGui = !std::is_same_v<decltype(&T::onGUI), void (Component::*)()>;
        TypeBuilder<T> builder(*type);
        T::describe(builder);
        for (auto& f : type->shared)
            if (f.processWide) type->sharedDefaults[f.name] = snapshot(f);
        auto& ref = *type;
        types_.push_back(std::move(type));
        return ref;
    }
    const ComponentType* find(std::string_view name) const;
    ComponentType* find(std::string_view name);
    const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }
    // Restores every process-wide class-wide field to its value at program
    // start (the per-engine ones start clean with each engine).
    void resetShared();
    // Reads the class-wide field "Class.field" of `engine`; false when there is none.
    bool readShared(Engine& engine, std::string_view qualified, Json& out) const;
    // Writes the class-wide field "Class.field" of `engine`, of a plain kind.
    bool writeShared(Engine& engine, std::string_view qualified, const Json& value, std::string& error);

private:
    static Json snapshot(const SharedFieldDesc& f);
    std::vector<std::unique_ptr<ComponentType>> types_;
};

// The one registry of the program.
Registry& registry();

// Restores the program-start state of everything process-wide: the class-wide
// fields bound to variables of the program. The rest (the hunt's state,
// random source, rules, terrain, ad services) lives in each engine and goes
// with it. Tests call this first.
void resetSharedState();

}  // namespace tl

namespace tl {
// Registers the engine's own components (sound source, screen elements). Idempotent.
void registerEngineTypes();
}  // namespace tl
