#include "engine/render/draw_list.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/model.hpp"

namespace tl {

namespace {

template <class T>
void leave(std::vector<Ref<T>>& list, T& c) {
    // A removed object's handles already read as absent: those go too.
    std::erase_if(list, [&c](const Ref<T>& r) { return !r || r.get() == &c; });
}

template <class T>
void join(std::vector<Ref<T>>& list, T& c) {
    leave(list, c);
    list.push_back(Ref<T>{c.object(), &c});
}

}  // namespace

void DrawList::add(Model& model) { join(models_, model); }
void DrawList::remove(Model& model) { leave(models_, model); }
void DrawList::add(Camera& camera) { join(cameras_, camera); }
void DrawList::remove(Camera& camera) { leave(cameras_, camera); }

}  // namespace tl
