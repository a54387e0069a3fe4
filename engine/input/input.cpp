/*
 * Collects fed events in a queue and turns them, once a frame, into state that readers see
 * unchanged until the next frame. The feeding methods only append; beginFrame ages the old state,
 * shows the new events to the tap and passes waiting and new ones, oldest first, to apply. An
 * event that would hide a change already made this frame is refused and waits in later_, and later
 * events of the same touch, key or focus queue up behind it.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cmath>

namespace tl {

namespace {

// Indexed by the enum's value, so the order must match Key exactly. A missing name would still
// compile and leave an empty one at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space", "enter", "escape", "tab", "backspace",
    "shift", "control", "up", "down", "left", "right", "mouse_right", "pad_a", "pad_b", "pad_x", "pad_y", "pad_back",
    "pad_start", "pad_lb", "pad_rb", "pad_up", "pad_down", "pad_left", "pad_right"};

constexpr std::array<std::string_view, static_cast<size_t>(Axis::Count)> kAxisNames = {
    "left_x", "left_y", "right_x", "right_y", "trigger_left", "trigger_right"};

constexpr std::array<const char*, 4> kPhaseNames = {"began", "moved", "stationary", "ended"};

}  // namespace

// A value outside the table, Key::Count included, gives "?", which keyFromName does not accept
// back.
std::string_view keyName(Key key) {
    const size_t i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("?");
}

// The match is exact and case-sensitive: "a" is found, "A" is not.
std::optional<Key> keyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

const char* touchPhaseName(TouchPhase phase) { return kPhaseNames[static_cast<size_t>(phase)]; }

std::optional<TouchPhase> touchPhaseFromName(std::string_view name) {
    for (size_t i = 0; i < kPhaseNames.size(); ++i)
        if (name == kPhaseNames[i]) return static_cast<TouchPhase>(i);
    return std::nullopt;
}

std::optional<Axis> axisFromName(std::string_view name) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name) return static_cast<Axis>(i);
    return std::nullopt;
}

// A release sets edges_ too, so the scan can still run and find nothing.
std::optional<Key> Input::firstPressed() const {
    if (!edges_) return std::nullopt;
    for (size_t i = 0; i < kKeys; ++i)
        if (pressed_[i]) return static_cast<Key>(i);
    return std::nullopt;
}

// The pointer leads into the touch list, so it must not be kept past the next beginFrame or clear.
const Touch* Input::touch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

Touch* Input::find(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

// An ended touch stays listed for the rest of its frame, so its phase has to be checked; a
// non-empty list is not enough.
bool Input::pointerDown() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase != TouchPhase::Ended; });
}

// Stationary is a phase that beginFrame gives to touches by itself, so it is not queued as an
// event.
void Input::addTouch(int id, Vec2 position, TouchPhase phase) {
    if (phase == TouchPhase::Stationary) return;
    queue_.push_back(Event{EventKind::Touch, id, position, phase});
}

void Input::tap(int id, Vec2 position) {
    addTouch(id, position, TouchPhase::Began);
    addTouch(id, position, TouchPhase::Ended);
}

void Input::movePointer(Vec2 position) { queue_.push_back(Event{EventKind::Pointer, 0, position}); }
// apply uses the id as a table index without checking it, so Key::Count is dropped here.
void Input::keyDown(Key k) {
    if (k < Key::Count) queue_.push_back(Event{EventKind::KeyDown, static_cast<int>(k)});
}
void Input::keyUp(Key k) {
    if (k < Key::Count) queue_.push_back(Event{EventKind::KeyUp, static_cast<int>(k)});
}
void Input::keyTap(Key k) {
    keyDown(k);
    keyUp(k);
}
void Input::addWheel(float steps) { queue_.push_back(Event{EventKind::Wheel, 0, {}, TouchPhase::Began, steps}); }
void Input::setAxis(Axis a, float value) {
    // Non-finite values must go before the clamp, which would let a NaN through.
    if (a >= Axis::Count || !std::isfinite(value)) return;
    const bool trigger = a == Axis::TriggerLeft || a == Axis::TriggerRight;
    // Triggers have no negative side: -0.2 becomes 0 for a trigger but stays -0.2 for a stick.
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    queue_.push_back(Event{EventKind::Axis, static_cast<int>(a), {}, TouchPhase::Began, value});
}
void Input::addMouseMotion(Vec2 delta) { queue_.push_back(Event{EventKind::Motion, 0, delta}); }
void Input::focus(bool gained) {
    queue_.push_back(Event{EventKind::Focus, 0, {}, TouchPhase::Began, gained ? 1.0f : 0.0f});
}
void Input::back(bool fromClose) {
    queue_.push_back(Event{EventKind::Back, 0, {}, TouchPhase::Began, fromClose ? 1.0f : 0.0f});
}

// True means the event is finished with, even if it was ignored. False means it must be tried
// again next frame, so those paths return before changing any state.
bool Input::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::Touch: {
            const bool changed = std::find(changed_.begin(), changed_.end(), e.id) != changed_.end();
            Touch* t = find(e.id);
            if (e.phase == TouchPhase::Began) {
                if (t && changed) return false;  // ended (or began) this frame: the new touch is the next frame's
                // A new start for an id still held from an earlier frame restarts that touch in
                // place, which keeps ids in the list unique.
                if (t)
                    *t = Touch{e.id, e.position, TouchPhase::Began};
                else
                    touches_.push_back(Touch{e.id, e.position, TouchPhase::Began});
            } else {
                if (!t || (t->phase == TouchPhase::Ended && !changed)) return true;  // nothing held under that id
                // A move after this frame's end waits, then finds no touch next frame and is
                // dropped.
                if (t->phase == TouchPhase::Ended) return false;
                // Holding back the end gives readers one full frame with the touch as began. An
                // end after a mere move applies at once.
                if (e.phase == TouchPhase::Ended && t->phase == TouchPhase::Began && changed) return false;
                t->position = e.position;
                // A move within the frame the touch began keeps it "began".
                if (!(e.phase == TouchPhase::Moved && t->phase == TouchPhase::Began && changed)) t->phase = e.phase;
            }
            if (!changed) changed_.push_back(e.id);
            pointer_ = e.position;
            return true;
        }
        case EventKind::Pointer: pointer_ = e.position; return true;
        case EventKind::KeyDown: {
            const size_t k = static_cast<size_t>(e.id);
            // A repeated down for a held key is swallowed, so pressed_ is set only on the first.
            if (held_[k]) return true;
            if (released_[k]) return false;
            held_[k] = pressed_[k] = true;
            // Must accompany each write to the pressed or released table, or beginFrame would skip
            // clearing them.
            edges_ = true;
            return true;
        }
        case EventKind::KeyUp: {
            const size_t k = static_cast<size_t>(e.id);
            if (!held_[k]) return true;
            // Down, up, down fed together spreads over three frames: pressed, released, pressed
            // again.
            if (pressed_[k]) return false;
            held_[k] = false;
            released_[k] = true;
            edges_ = true;
            return true;
        }
        case EventKind::Wheel: wheel_ += e.amount; return true;
        case EventKind::Back:
            back_ = true;
            // Several back events in a frame merge into one, which counts as a close if one of
            // them came from the close button.
            close_ = close_ || e.amount > 0.0f;
            return true;
        // The last value wins and stays across frames until a new one arrives, while wheel steps
        // and motion add up and restart at zero.
        case EventKind::Axis: axes_[static_cast<size_t>(e.id)] = e.amount; return true;
        case EventKind::Motion: motion_ += e.position; return true;
        case EventKind::Focus: {
            const bool gained = e.amount > 0.0f;
            // focused_ starts true, so a gain reported before a loss changes nothing.
            if (gained == focused_) return true;
            // Lost and back within one frame: both are seen, the gain a frame later.
            if (focusLost_ || focusGained_) return false;
            focused_ = gained;
            (gained ? focusGained_ : focusLost_) = true;
            return true;
        }
    }
    return true;
}

void Input::beginFrame() {
    // Ended touches must go first, or the next loop would turn them back into held ones.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    changed_.clear();
    if (edges_) {  // most frames press and release nothing: skip clearing the tables
        pressed_.fill(false);
        released_.fill(false);
        edges_ = false;
    }
    wheel_ = 0.0f;
    motion_ = Vec2{0.0f};
    back_ = close_ = backConsumed_ = pointerHeldAsked_ = false;
    focusLost_ = focusGained_ = false;
    // Runs before the early return, so the tap is called in empty frames too. It gets only new
    // events, not the waiting ones, which it saw when they were queued.
    if (tap_) tap_->frameEvents(queue_);
    if (queue_.empty() && later_.empty()) return;
    std::vector<Event> events;
    // Waiting events are older, so they go ahead of the new ones; the swap also empties later_ for
    // this frame's refusals.
    events.swap(later_);
    events.insert(events.end(), queue_.begin(), queue_.end());
    queue_.clear();
    // Once one event of a touch or key waits, the later ones of the same wait behind it.
    auto sameThing = [](const Event& a, const Event& b) {
        const bool keyA = a.kind == EventKind::KeyDown || a.kind == EventKind::KeyUp;
        const bool keyB = b.kind == EventKind::KeyDown || b.kind == EventKind::KeyUp;
        // A key's down and up count as one thing, but a key and a touch with equal ids do not.
        if (keyA || keyB) return keyA && keyB && a.id == b.id;
        if (a.kind == EventKind::Focus || b.kind == EventKind::Focus) return a.kind == b.kind;
        return a.kind == EventKind::Touch && b.kind == EventKind::Touch && a.id == b.id;
    };
    for (const Event& e : events) {
        // Without this check, the second down of down, up, down would reach apply while the key is
        // still held and be lost as a repeat.
        const bool behind = std::any_of(later_.begin(), later_.end(), [&](const Event& w) { return sameThing(w, e); });
        if (behind || !apply(e)) later_.push_back(e);
    }
}

// Drops queued and waiting events as well. The pointer position, hasFocus and the tap keep their
// values, and an edges_ left set only costs one more clearing of the tables.
void Input::clear() {
    touches_.clear();
    changed_.clear();
    queue_.clear();
    later_.clear();
    held_.fill(false);
    pressed_.fill(false);
    released_.fill(false);
    wheel_ = 0.0f;
    axes_.fill(0.0f);
    motion_ = Vec2{0.0f};
    back_ = close_ = backConsumed_ = pointerHeldAsked_ = false;
    focusLost_ = focusGained_ = false;
}

}  // namespace tl
