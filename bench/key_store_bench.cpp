/*
 * Times the key store's reads and writes, mostly on a file store in a temporary folder, with one
 * read from a memory store to compare. Each file benchmark builds its own BenchStore, so a run
 * starts from the same keys and never sees another run's writes. The write benchmarks pass each
 * commit through CommitTimes, which keeps the single times that an average would hide and reports
 * them as counters once the loop ends.
 */
#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file store in its own temporary folder, filled like a played save.
class BenchStore {
public:
    BenchStore() {
        tl::log::setEcho(false);
        dir_ = fs::temp_directory_path() / ("tl-key-store-bench-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left, before the store opens
        // its file there.
        fs::remove_all(dir_);
        store_ = tl::openFileKeyStore(dir_ / "progress.db");
        for (int i = 1; i <= 7; ++i) {
            store_->setInt("Gun" + std::to_string(i), i);
            // The same name gets a number and a text, so the number and text reads can both ask
            // for Gun3.
            store_->setString("Gun" + std::to_string(i), "true");
        }
        for (int i = 0; i < 200; ++i) store_->setInt("Level" + std::to_string(i), i);
    }
    ~BenchStore() {
        // Members are destroyed only after this body, so the store is let go by hand before its
        // folder is deleted.
        store_.reset();
        std::error_code ec;
        // The error_code form does not throw on failure; an exception leaving a destructor would
        // end the program.
        fs::remove_all(dir_, ec);
    }
    tl::KeyStore& store() { return *store_; }

private:
    fs::path dir_;
    std::unique_ptr<tl::KeyStore> store_;
};

// Each commit's wall time, for the frame it lands in: its 99th percentile and worst, in microseconds.
class CommitTimes {
public:
    template <class F> void time(F&& commit) {
        const auto start = std::chrono::steady_clock::now();
        commit();
        times_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    void report(benchmark::State& state) {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        // The index stays below the size: 1000 times give 990, with nine slower ones above it, and
        // a single time gives 0.
        state.counters["p99_us"] = times_[times_.size() * 99 / 100];
        state.counters["worst_us"] = times_.back();
    }

private:
    std::vector<double> times_;
};

void BM_KeyStoreRead(benchmark::State& state) {
    BenchStore bench;
    const tl::KeyStore& store = bench.store();
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Gun3"));
}
BENCHMARK(BM_KeyStoreRead);

void BM_KeyStoreReadAbsent(benchmark::State& state) {
    BenchStore bench;
    const tl::KeyStore& store = bench.store();
    // The fill writes Level0 to Level199 and no StagLevel9, so this lookup misses.
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("StagLevel9"));
}
BENCHMARK(BM_KeyStoreReadAbsent);

void BM_KeyStoreReadText(benchmark::State& state) {
    BenchStore bench;
    const tl::KeyStore& store = bench.store();
    for (auto _ : state) benchmark::DoNotOptimize(store.getString("Gun3"));
}
BENCHMARK(BM_KeyStoreReadText);

void BM_KeyStoreDurableWrite(benchmark::State& state) {
    BenchStore bench;
    int value = 0;
    CommitTimes times;
    // Counting up makes each write differ from the one before.
    for (auto _ : state) times.time([&] { bench.store().setInt("Money", ++value); });
    times.report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyStoreDurableWrite)->Unit(benchmark::kMicrosecond);

// A purchase: the balance and the gun, kept together.
void BM_KeyStorePurchase(benchmark::State& state) {
    BenchStore bench;
    tl::KeyStore& store = bench.store();
    int value = 0;
    CommitTimes times;
    for (auto _ : state)
        times.time([&] {
            // The batch ends with the lambda's scope, so the work of its destructor falls inside
            // the measured time.
            tl::KeyStore::Batch purchase(store);
            store.setInt("Earnings", ++value);
            store.setString("Gun2", value % 2 ? "true" : "false");
            store.setInt("Gun2", value % 2);
        });
    times.report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyStorePurchase)->Unit(benchmark::kMicrosecond);

// A write followed by folding the log into the main file (save()).
void BM_KeyStoreWriteAndSave(benchmark::State& state) {
    BenchStore bench;
    int value = 0;
    CommitTimes times;
    for (auto _ : state)
        times.time([&] {
            bench.store().setInt("Money", ++value);
            bench.store().save();
        });
    times.report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyStoreWriteAndSave)->Unit(benchmark::kMicrosecond);

void BM_MemoryKeyStoreRead(benchmark::State& state) {
    auto store = tl::makeMemoryKeyStore();
    for (int i = 1; i <= 7; ++i) store->setInt("Gun" + std::to_string(i), i);
    for (int i = 0; i < 200; ++i) store->setInt("Level" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("Gun3"));
}
BENCHMARK(BM_MemoryKeyStoreRead);

}  // namespace
