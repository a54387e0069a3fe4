/*
 * Turns lines of JSON text into engine commands and writes one line back for each that is not
 * blank. The constructor fills the table; the loop then reads a line and hands it to the handler,
 * which parses it, finds the command by its "cmd" text and turns a thrown refusal into an error
 * answer. Quitting only sets a flag, which the loop tests before the next read, so the answer to
 * "quit" is still written.
 */
#include "app/driver.hpp"

#include <istream>
#include <ostream>

#include "app/driver_commands.hpp"
#include "engine/core/json_read.hpp"

namespace tl::app {

Driver::Driver(Engine& engine) : engine_(engine) {
    addSceneCommands(table_);
    addTimeCommands(table_);
    addInputCommands(table_);
    addObjectCommands(table_);
    addStateCommands(table_);
    addReplayCommands(table_);
    addLayerCommands(table_);
    // This handler keeps a pointer to this driver, so a copy of the driver would still set the
    // original's flag.
    add("quit", [this](const Json&) {
        done_ = true;
        return Json{{"bye", true}};
    });
}

void Driver::add(const std::string& name, Handler handler) {
    table_.add(name, [h = std::move(handler)](Engine&, const Json& r) { return h(r); });
}

namespace {
// Answers may quote the caller's bytes, which need not be UTF-8.
std::string answerText(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

std::string Driver::handle(std::string_view line) {
    Json answer;
    Json request;
    std::string why;
    if (!readJson(line, request, why, JsonLimits{kMaxLineBytes, kMaxLineDepth}))
        return answerText({{"ok", false}, {"error", "not a JSON command: " + why}});
    // The type and presence tests come first because indexing a missing key would insert it.
    // Refusals up to here carry neither "cmd" nor "id".
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string())
        return answerText({{"ok", false}, {"error", "a command is an object with a \"cmd\" text"}});
    const std::string cmd = request["cmd"].get<std::string>();
    const Command* command = table_.find(cmd);
    if (!command) {
        answer = {{"ok", false}, {"error", "unknown command \"" + cmd + "\""}};
    } else {
        try {
            answer = (*command)(engine_, request);
            answer["ok"] = true;
        } catch (const CommandError& ex) {
            answer = {{"ok", false}, {"error", ex.message}};
        } catch (const Json::exception& ex) {
            answer = {{"ok", false}, {"error", std::string("bad arguments: ") + ex.what()}};
        }
    }
    // Set after the try block, so errors and successes alike can be matched to their request.
    answer["cmd"] = cmd;
    if (request.contains("id")) answer["id"] = request["id"];
    return answerText(answer);
}

bool readCommandLine(std::istream& in, std::string& line) {
    line.clear();
    // Bytes come straight from the buffer, so the stream's end flag has to be set by hand below. A
    // last line without a newline still counts: "abc" then the end returns true, and the next call
    // returns false.
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    while (true) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        // Past the limit the rest is dropped; the line is then refused as too long.
        if (line.size() <= Driver::kMaxLineBytes) line.push_back(static_cast<char>(c));
    }
}

int runDriver(Engine& engine, std::istream& in, std::ostream& out) {
    Driver driver(engine);
    std::string line;
    while (!driver.done() && readCommandLine(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Flushed each time, since a caller on a pipe may wait for this answer before it sends
        // more.
        out << driver.handle(line) << '\n' << std::flush;
    }
    return 0;
}

}  // namespace tl::app
