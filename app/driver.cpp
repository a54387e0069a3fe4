#include "app/driver.hpp"

#include <istream>
#include <ostream>

#include "app/driver_commands.hpp"

namespace tl::app {

Driver::Driver(Engine& engine) : engine_(engine) {
    addSceneCommands(table_);
    addTimeCommands(table_);
    addInputCommands(table_);
    addObjectCommands(table_);
    addStateCommands(table_);
    addLayerCommands(table_);
    add("quit", [this](const Json&) {
        done_ = true;
        return Json{{"bye", true}};
    });
}

void Driver::add(const std::string& name, Handler handler) {
    table_.add(name, [h = std::move(handler)](Engine&, const Json& r) { return h(r); });
}

std::string Driver::handle(std::string_view line) {
    Json answer;
    Json request;
    try {
        request = Json::parse(line);
    } catch (const Json::exception& ex) {
        return Json{{"ok", false}, {"error", std::string("not a JSON command: ") + ex.what()}}.dump();
    }
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string())
        return Json{{"ok", false}, {"error", "a command is an object with a \"cmd\" text"}}.dump();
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
    answer["cmd"] = cmd;
    if (request.contains("id")) answer["id"] = request["id"];
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int runDriver(Engine& engine, std::istream& in, std::ostream& out) {
    Driver driver(engine);
    std::string line;
    while (!driver.done() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << driver.handle(line) << '\n' << std::flush;
    }
    return 0;
}

}  // namespace tl::app
