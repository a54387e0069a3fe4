// What the engine's services hold: key, gui, seed, log, device, sounds.
#include "app/driver_commands.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"

namespace tl::app {

using namespace args;

Json rect(const Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }

void addStateCommands(CommandTable& t) {
    // With only "key" this reads. A write happens before the answer is built, so "has", "int" and
    // "text" describe the store after it.
    t.add("key", [](Engine& e, const Json& r) {
        const std::string key = text(r, "key");
        KeyStore& k = e.keys();
        // Tested before either write, so a request with both leaves the store as it was.
        if (r.contains("int") && r.contains("text")) fail("give \"int\" or \"text\", not both");
        if (r.contains("int")) k.setInt(key, integer(r, "int"));
        if (r.contains("text")) {
            if (!r["text"].is_string()) fail("\"text\" must be a text");
            k.setString(key, r["text"].get<std::string>());
        }
        Json out{{"key", key}, {"has", k.hasKey(key)}, {"int", k.getInt(key)}, {"text", k.getString(key)},
                 {"durable", k.durable()}};
        if (!k.problem().empty()) out["problem"] = k.problem();
        return out;
    });

    t.add("gui", [](Engine& e, const Json&) {
        Json calls = Json::array();
        for (const DrawCall& c : e.gui().lastPass()) {
            Json j{{"kind", drawKindName(c.kind)}, {"screen", rect(c.screen)}, {"virtual", rect(c.virtualRect)}};
            // A label always has "text", even an empty one; other kinds have it only when there is
            // some. Readers must treat the optional members as absent, not as empty.
            if (!c.text.empty() || c.kind == DrawKind::Label) j["text"] = c.text;
            if (!c.style.empty()) j["style"] = c.style;
            if (!c.texture.empty()) j["texture"] = c.texture;
            if (c.kind == DrawKind::Button) j["pressed"] = c.pressed;
            if (c.focused) j["focused"] = true;
            calls.push_back(std::move(j));
        }
        return Json{{"screen", {e.gui().screenWidth(), e.gui().screenHeight()}}, {"calls", calls}};
    });

    t.add("seed", [](Engine& e, const Json& r) {
        const Json& v = need(r, "value");
        // The parser marks whole numbers without a minus sign as unsigned, so 7 passes while -7
        // and 7.0 are refused. The full 64-bit range fits, which a plain int argument could not
        // hold.
        if (!v.is_number_unsigned()) fail("\"value\" must be a whole number from 0 to 18446744073709551615");
        e.random().seed(v.get<uint64_t>());
        return Json{{"seed", e.random().seedValue()}};
    });

    t.add("log", [](Engine&, const Json& r) {
        const int n = r.contains("lines") ? integer(r, "lines") : 20;
        // Must come before the cast below, where -1 would turn into the largest size.
        if (n < 0) fail("\"lines\" must not be negative");
        return Json{{"lines", log::tail(static_cast<size_t>(n))}};
    });

    t.add("device", [](Engine& e, const Json&) {
        Json out{{"quit", e.device().quitRequested()}};
        // Only the headless device keeps these lists; with another device the answer has "quit"
        // alone.
        if (auto* d = dynamic_cast<HeadlessDevice*>(&e.device())) {
            out["requests"] = d->requests();
            out["busy"] = d->busyShown();
        }
        return out;
    });

    t.add("sounds", [](Engine& e, const Json&) {
        // Starts as an empty list, so "played" is present even when the audio in use records
        // nothing.
        Json out{{"played", Json::array()}};
        if (auto* a = dynamic_cast<RecordingAudio*>(&e.audio())) out["played"] = a->played();
        return out;
    });
}

}  // namespace tl::app
