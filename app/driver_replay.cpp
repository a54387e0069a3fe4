// Replays through the driver: the state's hash, the session's replay written
// out, and a replay file played back headless in an engine of its own.
#include "app/driver_commands.hpp"
#include "app/replay_session.hpp"
#include "engine/replay/state_hash.hpp"

namespace tl::app {

using namespace args;

void addReplayCommands(CommandTable& t) {
    // {"cmd":"hash"}: the engine's state as one number.
    t.add("hash", [](Engine& e, const Json&) {
        return Json{{"hash", replay::hashText(replay::stateHash(e))}, {"frame", e.time().frameCount},
                    {"objects", e.roots().size()}};
    });

    // {"cmd":"record"}: what is recorded; with "file", the session so far written there.
    t.add("record", [](Engine& e, const Json& r) {
        replay::Recorder* rec = replay::recorder(e);
        if (!rec) fail("this session is not recorded");
        Json out{{"frames", rec->frames()}, {"events", rec->events()}};
        if (!r.contains("file")) return out;
        const std::string file = text(r, "file");
        const replay::Replay replay = rec->replay();
        std::string why;
        if (!replay::writeReplayFile(file, replay, why)) fail("cannot write the replay: " + why);
        out["file"] = file;
        out["bytes"] = replay::encode(replay).size();
        out["hash"] = replay::hashText(replay.endHash);
        return out;
    });

    // {"cmd":"replay","file":F}: plays F headless to its end in an engine of its own.
    t.add("replay", [](Engine& e, const Json& r) {
        const Playback p = playReplayFile(text(r, "file"), sessionOptions(e));
        if (!p.ok) fail("cannot play the replay: " + p.refusal);
        Json out{{"frames", p.frames}, {"hash", replay::hashText(p.hash)}, {"matched", p.matched},
                 {"checked", p.checked}};
        out["firstMismatch"] = p.firstMismatch ? Json(*p.firstMismatch) : Json(nullptr);
        return out;
    });
}

}  // namespace tl::app
