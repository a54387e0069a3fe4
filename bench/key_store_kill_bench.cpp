// Pay-outs against kill -9: a child pays out (Earnings up, a hunt marked
// done) as fast as it can and reports every write the store calls durable;
// it is killed at a random moment, and the file must hold at least the last
// value reported. One iteration is one kill; "lost" must stay 0.
#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void payOutForever(const fs::path& file, int ack) {
    auto store = tl::openFileKeyStore(file);
    for (int hunt = 0;; ++hunt) {
        const int earned = store->getInt("Earnings") + 100;
        store->setInt("WolfLevelCompleted", hunt % 8 + 1);
        store->setInt("Earnings", earned);
        if (store->durable() && write(ack, &earned, sizeof earned) != sizeof earned) _exit(3);
    }
}

void BM_KillDuringPayOut(benchmark::State& state) {
    tl::log::setEcho(false);
    const fs::path dir = fs::temp_directory_path() / ("tl-kill-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "progress.db";
    std::mt19937 rng(9);
    int64_t lost = 0, acknowledged = 0, damaged = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            payOutForever(file, fds[1]);
        }
        close(fds[1]);
        // Let a random number of pay-outs through, then kill it mid-stream.
        const int before = std::uniform_int_distribution<int>(1, 40)(rng);
        int value = 0, last = -1;
        for (int got = 0; got < before && read(fds[0], &value, sizeof value) == sizeof value; ++got) last = value;
        usleep(std::uniform_int_distribution<unsigned>(0, 300)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(fds[0], &value, sizeof value) == sizeof value) last = value;  // acknowledged before dying
        close(fds[0]);
        if (last >= 0) ++acknowledged;
        const auto store = tl::openFileKeyStore(file);
        if (store->getInt("Earnings") < last) ++lost;
        if (!store->durable() && !store->problem().empty()) ++damaged;
    }
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++damaged;
    state.counters["kills"] = static_cast<double>(state.iterations());
    state.counters["acknowledged"] = static_cast<double>(acknowledged);
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["damaged"] = static_cast<double>(damaged);
    if (lost || damaged) state.SkipWithError("an acknowledged pay-out was lost or the file was damaged");
    fs::remove_all(dir);
}
BENCHMARK(BM_KillDuringPayOut)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
