/*
 * Walks the engine's live state in a fixed order and folds it into one running 64-bit word: clock,
 * time scale, scene name and random source first, then each root object with its subtree.
 * Components hand over their fields by kind, and one set of types shared by the whole walk keeps
 * class-wide fields from being hashed again for each component. Each step mixes into what came
 * before, so the order of the calls is part of the result: changing it makes new hashes disagree
 * with ones stored earlier.
 */
#include "engine/replay/state_hash.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"

namespace tl::replay {

namespace {

// Eight bytes at a time, each word multiplied in and folded: the same
// everywhere (little-endian words), cheap enough to take every second.
class Hasher {
public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        // The last word starts with the count of bytes left, 0 to 7, and the bytes are shifted in
        // below it: "abc" gives 0x03616263. The count keeps "a" apart from "a" followed by a zero
        // byte, and it is mixed even when nothing is left.
        uint64_t tail = n;
        for (size_t i = 0; i < n; ++i) tail = tail << 8 | p[i];
        mix(tail);
    }
    template <class T>
    void value(const T& v) {
        // The raw bytes are hashed, so 0.0f and -0.0f count as different states.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) { bytes(s.data(), s.size()); }
    uint64_t result() const { return h_ ^ (h_ >> 31); }

private:
    void mix(uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    uint64_t h_ = 0xCBF29CE484222325ull;
};

// One field by its kind; kinds that only name assets or templates are set-up, not state.
void field(Hasher& h, FieldKind kind, const void* a) {
    switch (kind) {
        case FieldKind::Bool: h.value(*static_cast<const bool*>(a)); break;
        case FieldKind::Int: h.value(*static_cast<const int*>(a)); break;
        case FieldKind::Float: h.value(*static_cast<const float*>(a)); break;
        case FieldKind::String: h.text(*static_cast<const std::string*>(a)); break;
        case FieldKind::Vec3: h.value(*static_cast<const Vec3*>(a)); break;
        case FieldKind::Quat: h.value(*static_cast<const Quat*>(a)); break;
        case FieldKind::Rect: h.value(*static_cast<const Rect*>(a)); break;
        case FieldKind::IntList:
            for (int v : *static_cast<const std::vector<int>*>(a)) h.value(v);
            break;
        case FieldKind::FloatList:
            for (float v : *static_cast<const std::vector<float>*>(a)) h.value(v);
            break;
        case FieldKind::StringList:
            for (const auto& v : *static_cast<const std::vector<std::string>*>(a)) h.text(v);
            break;
        case FieldKind::Object: {
            // A reference counts by its target's name, since an address would differ from run to
            // run.
            const GameObject* o = static_cast<const ObjectRef*>(a)->get();
            h.text(o ? std::string_view(o->name()) : std::string_view("-"));
            break;
        }
        default: break;
    }
}

void object(Hasher& h, Engine& engine, const GameObject& o, std::unordered_set<const ComponentType*>& types) {
    h.text(o.name());
    h.value(o.activeSelf());
    h.value(o.removed());
    h.value(o.localPosition());
    h.value(o.localRotation());
    h.value(o.localScale());
    for (const auto& c : o.components()) {
        const ComponentType& type = c->type();
        h.text(type.name);
        h.value(c->enabled());
        for (const FieldDesc& f : type.fields) field(h, f.kind, f.address(c.get()));
        // The insert succeeds only for the first component of a type in the walk, so shared fields
        // go in once, at that point.
        if (types.insert(&type).second)
            for (const SharedFieldDesc& f : type.shared)
                if (!f.processWide) field(h, f.kind, f.address(&engine));
    }
    for (const GameObject* child : o.children()) object(h, engine, *child, types);
}

}  // namespace

uint64_t stateHash(Engine& engine) { return stateHash(engine, engine.time()); }

uint64_t stateHash(Engine& engine, const Time& clock) {
    Hasher h;
    h.value(clock.frameCount);
    h.value(clock.time);
    // Taken from the engine even when the caller passes another clock.
    h.value(engine.time().timeScale);
    h.text(engine.sceneName());
    Random copy = engine.random();  // where the sequence stands, without moving it
    h.value(copy.next());
    std::unordered_set<const ComponentType*> types;
    for (const GameObject* root : engine.roots()) object(h, engine, *root, types);
    return h.result();
}

std::string hashText(uint64_t hash) {
    // 16 digits and the terminator; small values are padded, so 0x2a prints as 000000000000002a.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace tl::replay
