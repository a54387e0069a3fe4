#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A file store in its own temporary folder, filled like a played save.
class BenchStore {
public:
    BenchStore() {
        tl::log::setEcho(false);
        dir_ = fs::temp_directory_path() / ("tl-key-store-bench-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        store_ = tl::openFileKeyStore(dir_ / "progress.db");
        for (int i = 1; i <= 7; ++i) {
            store_->setInt("Gun" + std::to_string(i), i);
            store_->setString("Gun" + std::to_string(i), "true");
        }
        for (int i = 0; i < 200; ++i) store_->setInt("Level" + std::to_string(i), i);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    tl::KeyStore& store() { return *store_; }

private:
    fs::path dir_;
    std::unique_ptr<tl::KeyStore> store_;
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
    for (auto _ : state) bench.store().setInt("Money", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyStoreDurableWrite)->Unit(benchmark::kMicrosecond);

void BM_MemoryKeyStoreRead(benchmark::State& state) {
    auto store = tl::makeMemoryKeyStore();
    for (int i = 1; i <= 7; ++i) store->setInt("Gun" + std::to_string(i), i);
    for (int i = 0; i < 200; ++i) store->setInt("Level" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("Gun3"));
}
BENCHMARK(BM_MemoryKeyStoreRead);

}  // namespace
