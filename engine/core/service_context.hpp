// Services kept per engine, one of each type, in the manner of EnTT's ctx():
// the kit's rules, the ad services, the active terrain's list and whatever a
// layer above wants to hang on its engine, with no globals, so two engines in
// one process never share them.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace tl {

class ServiceContext {
public:
    ServiceContext() = default;
    ~ServiceContext() { clear(); }
    ServiceContext(const ServiceContext&) = delete;
    ServiceContext& operator=(const ServiceContext&) = delete;

    // The service of type T, or nullptr when none was set or made.
    template <class T>
    T* find() const {
        const uint32_t id = idOf<T>();
        return id < slots_.size() ? static_cast<T*>(slots_[id].ptr) : nullptr;
    }
    // The service of type T, made with T's default constructor on first use.
    template <class T>
    T& get() {
        if (T* t = find<T>()) return *t;
        return set<T>(std::make_unique<T>());
    }
    // Puts `service` in place of any earlier one of type T (which is destroyed).
    // A service must be given: a null pointer keeps the earlier one, or makes a
    // default one where T has a default constructor.
    template <class T>
    T& set(std::unique_ptr<T> service) {
        if (!service) {
            if constexpr (std::is_default_constructible_v<T>) {
                service = std::make_unique<T>();
            } else {
                assert(find<T>() && "set: no service given");
                return *find<T>();
            }
        }
        const uint32_t id = idOf<T>();
        if (slots_.size() <= id) slots_.resize(id + 1);
        T* raw = service.release();
        Slot& s = slots_[id];
        Slot old = s;
        s = Slot{raw, [](void* p) { delete static_cast<T*>(p); }, ++order_};
        if (old.ptr) old.destroy(old.ptr);
        return *raw;
    }
    // Destroys the service of type T, if there is one.
    template <class T>
    void remove() {
        const uint32_t id = idOf<T>();
        if (id >= slots_.size() || !slots_[id].ptr) return;
        Slot old = slots_[id];
        slots_[id] = Slot{};
        old.destroy(old.ptr);
    }
    // Destroys every service, the last set first.
    void clear();

private:
    struct Slot {
        void* ptr = nullptr;
        void (*destroy)(void*) = nullptr;
        uint64_t order = 0;  // when it was set, for destruction in reverse
    };
    static uint32_t nextId();
    // A small number per type, the same in every engine.
    template <class T>
    static uint32_t idOf() {
        static const uint32_t id = nextId();
        return id;
    }

    std::vector<Slot> slots_;
    uint64_t order_ = 0;
};

}  // namespace tl
