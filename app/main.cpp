/*
 * Turns the command line into one mode of running and returns its exit code. Options are parsed
 * first, then help and version answer without needing content, and then the content folder is
 * found and stored for the modes below. The order of the tests decides which mode wins when
 * several options are given, with the windowed game as the last resort.
 */
#include <cstdio>
#include <iostream>

#include "app/driver.hpp"
#include "app/game_app.hpp"
#include "app/replay_session.hpp"
#include "app/window_app.hpp"
#include "engine/core/content_dir.hpp"
#include "engine/core/log.hpp"

int main(int argc, char** argv) {
    tl::app::keepFreedMemory();
    // Each printed line as it happens, also into a pipe (the headless hunt's progress).
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    tl::app::AppOptions options;
    std::string error;
    if (!tl::app::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "timberline: %s\n%s", error.c_str(), tl::app::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(tl::app::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("timberline %s\n", tl::app::version());
        return 0;
    }
    tl::log::setVerbose(options.verbose);
    // No content, no game: say so once, naming where it was looked for.
    const tl::ContentLookup content = tl::findContentDir(options.content);
    if (content.dir.empty()) {
        std::fprintf(stderr, "timberline: %s\n", content.error.c_str());
        return 1;
    }
    // The folder found replaces the one asked for, so later code starts from this result.
    options.content = content.dir;
    if (options.window && !options.driver) {
        std::fprintf(stderr, "timberline: --window goes with --driver\n%s", tl::app::usage());
        return 2;
    }
    // Replays are tested before the other modes, so --replay with --driver or --headless plays
    // back without a window.
    if (!options.replay.empty() && (options.verify || options.headless || options.driver))
        return tl::app::runReplay(options);
    if (!options.replay.empty()) return tl::app::runWindowReplay(options);
    if (options.driver && options.window) return tl::app::runWindowDriver(options, std::cin, std::cout);
    if (options.driver) {
        auto engine = tl::app::makeGameEngine(options);
        if (!tl::app::startDriverSession(*engine, options, error)) {
            std::fprintf(stderr, "timberline: %s\n", error.c_str());
            return 2;
        }
        const int rc = tl::app::runDriver(*engine, std::cin, std::cout);
        // The replay is written after the driver ends; a failed write turns even a good rc into 1.
        return tl::app::finishSession(*engine, options) ? rc : 1;
    }
    if (options.headless) {
        auto engine = tl::app::makeGameEngine(options);
        return tl::app::runHeadlessHunt(*engine, tl::app::defaultHunt(options));
    }
    return tl::app::runWindowed(options);
}
