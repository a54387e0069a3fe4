/*
 * Turns a Replay into bytes and back, and answers what playback asks of it: a frame's time, and
 * whether build and content fit. encode and decode must walk the same fields in the same order,
 * since nothing in the bytes names them. Event frames, positions and checkpoint frames are stored
 * as differences, so a running frame and position pass from one event to the next. A checksum
 * closes the file, and decode fills its result only once everything has been read and checked.
 */
#include "engine/replay/replay.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/core/files.hpp"
#include "engine/replay/state_hash.hpp"

namespace tl::replay {

namespace {

constexpr char kMagic[4] = {'T', 'L', 'R', 'P'};
// decode refuses any other number, so a change of the layout needs a new one here.
constexpr uint8_t kFormat = 1;
constexpr uint8_t kExact = 255;
// Positions are kept in quarter pixels, as deltas from the last one.
constexpr float kPositionSteps = 4.0f;

// 64-bit FNV-1a: xor first, then multiply, so the order of the bytes counts too.
uint64_t fnv(std::span<const uint8_t> bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

class Writer {
public:
    void byte(uint8_t b) { out.push_back(b); }
    // Seven bits a byte, the lowest first, the top bit set while more follow: 300 becomes 0xAC
    // 0x02, and anything below 128 takes one byte.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. Without it -1 would take ten bytes.
    void signedVarint(int64_t v) { varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // The lowest byte first on any machine. For hashes and seeds, whose high bits are mostly in
    // use, a varint would often be longer.
    void fixed64(uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Keeps the exact bits, which playback depends on. Zero takes one byte, 1.0 takes five.
    void real(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        varint(bits);
    }
    void text(std::string_view s) {
        varint(s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> out;
};

// Reads with every step checked against the end: a cut file stops here.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    bool ok() const { return ok_; }
    uint8_t byte() {
        if (at_ >= in_.size()) return fail();
        return in_[at_++];
    }
    // A tenth byte that still asks for more fails. At the end of the input byte() gives 0, which
    // ends the loop with a partial value, so the result counts only while ok() holds.
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64 && ok_; shift += 7) {
            const uint8_t b = byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail();
    }
    int64_t signedVarint() {
        const uint64_t v = varint();
        // Undoes the folding: 82 gives 41, and 1 gives 0 ^ -1, which is -1.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    uint64_t fixed64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(byte()) << (8 * i);
        return v;
    }
    float real() {
        const uint32_t bits = static_cast<uint32_t>(varint());
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    std::string text() {
        const uint64_t n = varint();
        // Compared with what is left, not as at_ + n, which could overflow for a huge n; at_ never
        // passes the size, so the subtraction cannot wrap.
        if (!ok_ || n > in_.size() - at_) return fail(), std::string();
        std::string s(reinterpret_cast<const char*>(in_.data() + at_), n);
        at_ += n;
        return s;
    }
    // A count of things of at least `least` bytes each, checked against what is left.
    uint64_t count(size_t least) {
        const uint64_t n = varint();
        // Divides for the same reason. With 20 bytes left and 9 needed for each thing, a count of
        // 2 passes and 3 fails; a failed count is 0, so the caller's loop does not run.
        if (ok_ && n > (in_.size() - at_) / std::max<size_t>(least, 1)) fail();
        return ok_ ? n : 0;
    }
    bool atEnd() const { return at_ == in_.size(); }

private:
    uint8_t fail() {
        // Never set back to true, so callers may read several values and ask ok() once at the end.
        ok_ = false;
        return 0;
    }
    std::span<const uint8_t> in_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Codes for the head byte's three kind bits. Since 7 means a GUI press there, an event kind of 6
// or more goes out as 6 and its own number follows.
constexpr uint8_t kExtended = 6, kGuiPress = 7;

// The kinds past Back (a stick, the held mouse's movement, the window's focus): their kind, then their values.
void writeExtended(Writer& w, const InputEvent& e) {
    w.byte(static_cast<uint8_t>(e.kind));
    switch (e.kind) {
        case InputEventKind::Axis: w.byte(static_cast<uint8_t>(e.id)); w.real(e.amount); break;
        case InputEventKind::Motion: w.real(e.position.x); w.real(e.position.y); break;
        default: w.byte(e.amount > 0.0f ? 1 : 0); break;
    }
}

bool readExtended(Reader& r, InputEvent& e) {
    const uint8_t own = r.byte();
    // A read past the end gives 0, which this range turns away as well.
    if (own < kExtended || own > static_cast<uint8_t>(InputEventKind::Focus)) return false;
    e.kind = static_cast<InputEventKind>(own);
    switch (e.kind) {
        case InputEventKind::Axis:
            e.id = r.byte();
            e.amount = r.real();
            return e.id < static_cast<int>(Axis::Count) && std::isfinite(e.amount);
        case InputEventKind::Motion:
            // The braces make x read before y; as arguments of a plain call the order would be
            // open.
            e.position = {r.real(), r.real()};
            return std::isfinite(e.position.x) && std::isfinite(e.position.y);
        default: e.amount = r.byte() ? 1.0f : 0.0f; return true;
    }
}

// An event: a head byte (kind, phase, whether the frame moved on), then what the kind needs.
void writeEvent(Writer& w, const FrameEvent& e, uint32_t& frame, Vec2& last) {
    // Unsigned, so events must come in frame order; an earlier frame would wrap to a huge step.
    const uint32_t ahead = e.frame - frame;
    frame = e.frame;
    // Kinds past Back share one code and write their own kind after the head.
    const uint8_t own = static_cast<uint8_t>(e.event.kind);
    const uint8_t kind = e.guiPress ? kGuiPress : std::min(own, kExtended);
    // The top bit: a touch of id 0, the mouse's, which needs no id written.
    const bool firstTouch = kind == 0 && e.event.id == 0;
    // Bits 0-2 hold the kind, 3-4 the phase, 5-6 the step in frames, 7 the first touch. A touch of
    // id 0 in phase 1, one frame on, is 8 + 32 + 128 = 168 and needs no further byte before its
    // position.
    const uint8_t head = static_cast<uint8_t>(kind | static_cast<uint8_t>(e.event.phase) << 3 |
                                              (ahead == 1 ? 1 : ahead > 1 ? 2 : 0) << 5 | (firstTouch ? 0x80 : 0));
    w.byte(head);
    if (ahead > 1) w.varint(ahead);
    switch (kind) {
        case 0:
            if (!firstTouch) w.varint(static_cast<uint32_t>(e.event.id));
            [[fallthrough]];
        case 1: case kGuiPress: {
            // Differences are taken between rounded steps, so no rounding error builds up. From
            // 10.25 to 10.75 is 41 to 43, written as 2. Kinds without a position here leave `last`
            // alone, and readEvent must do the same.
            const Vec2 steps = glm::round(e.event.position * kPositionSteps);
            w.signedVarint(static_cast<int64_t>(steps.x - last.x));
            w.signedVarint(static_cast<int64_t>(steps.y - last.y));
            last = steps;
            break;
        }
        case 2: case 3: w.byte(static_cast<uint8_t>(e.event.id)); break;
        case 4: w.real(e.event.amount); break;
        case kExtended: writeExtended(w, e.event); break;
        default: w.byte(e.event.amount > 0.0f ? 1 : 0); break;
    }
}

bool readEvent(Reader& r, FrameEvent& e, uint32_t& frame, Vec2& last) {
    const uint8_t head = r.byte();
    const uint8_t kind = head & 7, phase = (head >> 3) & 3, ahead = (head >> 5) & 3;
    const bool firstTouch = head >> 7;
    // The writer makes no step code of 3 and sets the top bit for kind 0 alone, so either means
    // damage.
    if (ahead == 3 || (firstTouch && kind != 0)) return false;
    frame += ahead == 2 ? static_cast<uint32_t>(r.varint()) : ahead;
    e.frame = frame;
    e.guiPress = kind == kGuiPress;
    e.event = InputEvent{e.guiPress ? InputEventKind::Pointer : static_cast<InputEventKind>(kind)};
    // Returns before the phase is taken from the head: these kinds keep the default one.
    if (kind == kExtended) return readExtended(r, e.event) && r.ok();
    e.event.phase = static_cast<TouchPhase>(phase);
    switch (kind) {
        case 0:
            e.event.id = firstTouch ? 0 : static_cast<int>(r.varint());
            [[fallthrough]];
        case 1: case kGuiPress: {
            last.x += static_cast<float>(r.signedVarint());
            last.y += static_cast<float>(r.signedVarint());
            e.event.position = last / kPositionSteps;
            break;
        }
        case 2: case 3:
            e.event.id = r.byte();
            if (e.event.id >= static_cast<int>(Key::Count)) return false;
            break;
        case 4: e.event.amount = r.real(); break;
        default: e.event.amount = r.byte() ? 1.0f : 0.0f; break;
    }
    return r.ok();
}

// Frame times as codes, runs of one code of three or more as (255 0, count, code).
void writeTimes(Writer& w, const std::vector<uint8_t>& codes) {
    w.varint(codes.size());
    for (size_t i = 0; i < codes.size();) {
        size_t run = 1;
        while (i + run < codes.size() && codes[i + run] == codes[i]) ++run;
        // The mark is 254. A run costs at least three bytes, so two equal codes are as short or
        // shorter written out; 600 zeros become 254, two bytes of count and 0. A code of 254
        // itself is written as a run even when alone, or the reader would take it for the mark.
        if (run >= 3 || codes[i] == 254) {
            w.byte(254);
            w.varint(run);
            w.byte(codes[i]);
        } else {
            for (size_t k = 0; k < run; ++k) w.byte(codes[i]);
        }
        i += run;
    }
}

bool readTimes(Reader& r, std::vector<uint8_t>& codes) {
    const uint64_t n = r.varint();
    // Reader::count cannot judge this number, because a run makes many codes of few bytes. The
    // bound of 67,108,864 frames comes before reserve, so a damaged count cannot ask for endless
    // memory.
    if (!r.ok() || n > (64u << 20)) return false;
    codes.reserve(n);
    while (r.ok() && codes.size() < n) {
        const uint8_t b = r.byte();
        if (b != 254) {
            codes.push_back(b);
            continue;
        }
        const uint64_t run = r.varint();
        const uint8_t code = r.byte();
        // The loop holds codes.size() below n, so this cannot wrap, and a run may fill the list
        // but not overshoot it.
        if (run > n - codes.size()) return false;
        codes.insert(codes.end(), run, code);
    }
    return r.ok();
}

}  // namespace

std::vector<uint8_t> encode(const Replay& replay) {
    Writer w;
    w.out.assign(kMagic, kMagic + 4);
    w.byte(kFormat);
    w.text(replay.build);
    w.text(replay.content);
    w.fixed64(replay.seed);
    w.real(replay.fixedDelta);
    w.text(replay.start);
    writeTimes(w, replay.frameTimes);
    w.varint(replay.exactTimes.size());
    for (float t : replay.exactTimes) w.real(t);
    w.varint(replay.events.size());
    uint32_t frame = 0;
    Vec2 last{0.0f};
    for (const FrameEvent& e : replay.events) writeEvent(w, e, frame, last);
    w.varint(replay.checkpoints.size());
    uint32_t at = 0;
    for (const Checkpoint& c : replay.checkpoints) {
        w.varint(c.frame - at);
        at = c.frame;
        w.fixed64(c.hash);
    }
    w.fixed64(replay.endHash);
    // The sum is worked out before its own bytes are added, so it covers everything ahead of it,
    // the magic included.
    w.fixed64(fnv(w.out));
    // A member is not moved on return by itself; without std::move the bytes would be copied.
    return std::move(w.out);
}

bool decode(std::span<const uint8_t> bytes, Replay& out, std::string& why) {
    if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) return why = "not a replay file", false;
    // Asked before the checksum, so a replay of another format is named as such and not as
    // damaged.
    if (bytes[4] != kFormat) return why = "a replay of another format (" + std::to_string(bytes[4]) + ")", false;
    // 13 is the five bytes of magic and format plus the eight of the checksum, so the split below
    // cannot reach past the start.
    if (bytes.size() < 13) return why = "the replay is cut short", false;
    const auto body = bytes.first(bytes.size() - 8);
    Reader sum(bytes.last(8));
    if (sum.fixed64() != fnv(body)) return why = "the replay is damaged or cut short (its checksum does not match)", false;
    Reader r(body.subspan(5));
    Replay rp;
    rp.build = r.text();
    rp.content = r.text();
    rp.seed = r.fixed64();
    rp.fixedDelta = r.real();
    rp.start = r.text();
    bool ok = r.ok() && readTimes(r, rp.frameTimes);
    const uint64_t exact = ok ? r.count(1) : 0;
    for (uint64_t i = 0; ok && i < exact; ++i) rp.exactTimes.push_back(r.real());
    const uint64_t events = ok ? r.count(1) : 0;
    uint32_t frame = 0;
    Vec2 last{0.0f};
    for (uint64_t i = 0; ok && i < events; ++i) ok = readEvent(r, rp.events.emplace_back(), frame, last);
    // A checkpoint takes at least one byte of frame step and eight of hash.
    const uint64_t checks = ok ? r.count(9) : 0;
    uint32_t at = 0;
    for (uint64_t i = 0; ok && i < checks; ++i) {
        at += static_cast<uint32_t>(r.varint());
        rp.checkpoints.push_back({at, r.fixed64()});
    }
    rp.endHash = r.fixed64();
    const size_t exactCodes = static_cast<size_t>(std::count(rp.frameTimes.begin(), rp.frameTimes.end(), kExact));
    // Leftover bytes mean damage too. The exact times must match their codes one for one, so that
    // frameTime finds one for each, and the last event must lie within the frames, or the Player
    // would never reach it.
    ok = ok && r.ok() && r.atEnd() && exactCodes == rp.exactTimes.size() &&
         (rp.events.empty() || rp.events.back().frame < rp.frames());
    if (!ok) return why = "the replay is damaged (its contents do not read)", false;
    out = std::move(rp);
    return true;
}

bool writeReplayFile(const std::filesystem::path& file, const Replay& replay, std::string& why) {
    const std::vector<uint8_t> bytes = encode(replay);
    return writeRegularFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why);
}

bool readReplayFile(const std::filesystem::path& file, Replay& out, std::string& why) {
    std::string bytes;
    if (!readRegularFile(file, kMaxReplayBytes, bytes, why)) return false;
    return decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), out, why);
}

// Empty when the replay may be played; the build is compared first, so its message wins when both
// differ.
std::string refusal(const Replay& replay, std::string_view build, std::string_view content) {
    if (replay.build != build)
        return "the replay was made by build " + replay.build + " and this is build " + std::string(build) +
               "; play it back with the build that made it";
    if (replay.content != content)
        return "the replay was made with other content (" + replay.content + ", this game has " +
               std::string(content) + "); play it back with the content it was made with";
    return {};
}

float frameTime(const Replay& replay, uint32_t frame, size_t& exactIndex) {
    const uint8_t code = replay.frameTimes[frame];
    if (code == 0) return replay.fixedDelta;
    // Moves exactIndex on, so ask once for each frame, in order from frame 0; asking twice would
    // give later frames the wrong times.
    if (code == kExact) return exactIndex < replay.exactTimes.size() ? replay.exactTimes[exactIndex++] : replay.fixedDelta;
    return static_cast<float>(code) / 1000.0f;
}

float FrameClock::next(float realSeconds) {
    // The rounding error is carried over, so the clock does not drift: 16.6 ms gives 17 and
    // carries -0.4, then 16.6 again makes 16.2 and gives 16.
    const double want = std::max(0.0, static_cast<double>(realSeconds)) + carry_;
    const double ms = std::clamp(std::round(want * 1000.0), 1.0, 100.0);
    // After a stall of 300 ms the frame gets 100 and only 100 of the remaining 200 are carried;
    // the rest is dropped, so catching up stays short.
    carry_ = std::clamp(want - ms / 1000.0, -0.1, 0.1);
    // The same division as in frameTime and the Recorder's test, so such a time is recorded in a
    // single code.
    return static_cast<float>(static_cast<int>(ms)) / 1000.0f;
}

std::string contentHash(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is not fixed, and the hash depends on order.
    std::sort(files.begin(), files.end());
    uint64_t h = 0xCBF29CE484222325ull;
    for (const fs::path& f : files) {
        std::string bytes, why;
        // Relative and with forward slashes, so neither the folder's place nor the platform's
        // separator changes the hash, while renaming a file does.
        const std::string name = fs::relative(f, folder, ec).generic_string();
        for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
        if (!readRegularFile(f, 64u << 20, bytes, why)) continue;
        for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    }
    return hashText(h);
}

}  // namespace tl::replay
