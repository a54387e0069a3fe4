// Time since a process was launched, for the start-up benchmarks: the
// launcher puts the wall clock just before it starts the program in
// TL_STARTUP_T0 (seconds since the epoch, as bash's $EPOCHREALTIME), so the
// figure holds the start of the process, its loading and linking, and none
// of its exit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tl::bench {

// Milliseconds since TL_STARTUP_T0; below 0 when it is not set.
inline double msSinceLaunch() {
    const char* t0 = std::getenv("TL_STARTUP_T0");
    if (!t0 || !*t0) return -1.0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    return (seconds - std::strtod(t0, nullptr)) * 1000.0;
}

// The line bench/startup_ab.sh reads, when it launched the program.
inline void printSinceLaunch() {
    const double ms = msSinceLaunch();
    if (ms >= 0.0) std::printf("first frame presented %.1f ms after the launch\n", ms);
}

}  // namespace tl::bench
