#include <cstdio>
#include <iostream>

#include "app/driver.hpp"
#include "app/game_app.hpp"

int main(int argc, char** argv) {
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
    auto engine = tl::app::makeGameEngine(options);
    if (options.driver) {
        if (options.launch) {
            if (!tl::app::launch(*engine, *options.launch, error)) {
                std::fprintf(stderr, "timberline: %s\n", error.c_str());
                return 2;
            }
            engine->frame();
        }
        return tl::app::runDriver(*engine, std::cin, std::cout);
    }
    // Until the game has its window, playing means one hunt played headless.
    return tl::app::runHeadlessHunt(*engine, options.launch.value_or(tl::app::LaunchRequest{"wolf", 1}));
}
