// Changes that belong together: a batch is kept whole or not at all, in
// memory and in the file, whenever the process dies.
#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"
#include "tests/engine/store_kills.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace tl::test {
namespace {

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        log::clear();
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("tl-batch-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / "progress.db"; }
    fs::path dir_;
};

// Gun 2 bought for 4000 out of 100000 with a hunt's progress: one batch.
void buy(KeyStore& s) {
    KeyStore::Batch batch(s);
    s.setInt("Earnings", 96000);
    s.setString("Gun2", "true");
    s.setInt("Gun2", 1);
    s.setInt("WolfLevelCompleted", 3);
}

KillCase purchase() {
    return {
        [](KeyStore& s) { s.setInt("Earnings", 100000); },
        [](std::unique_ptr<KeyStore> s) { buy(*s); },
        [](const KeyStore& s) {
            const int cash = s.getInt("Earnings");
            const bool gun = s.getString("Gun2") == "true" && s.getInt("Gun2") == 1;
            const bool progress = s.getInt("WolfLevelCompleted") == 3;
            if (cash == 100000 && !gun && !progress) return Kept::Before;
            if (cash == 96000 && gun && progress) return Kept::After;
            return Kept::Torn;
        },
    };
}

TEST_F(BatchTest, ReadsSeeABatchAtOnceAndTheFileOnlyWhenTheOutermostEnds) {
    auto store = openFileKeyStore(file());
    auto memory = makeMemoryKeyStore();
    for (KeyStore* s : {store.get(), memory.get()}) {
        KeyStore::Batch outer(*s);
        s->setInt("Earnings", 5);
        {
            KeyStore::Batch inner(*s);
            s->setString("Gun3", "true");
        }
        EXPECT_EQ(s->getInt("Earnings"), 5);
        EXPECT_EQ(s->getString("Gun3"), "true");
        if (s == store.get()) {
            EXPECT_FALSE(openFileKeyStore(file())->hasKey("Earnings")) << "written before the batch ended";
            EXPECT_FALSE(s->durable());
        }
    }
    EXPECT_TRUE(store->durable());
    auto reopened = openFileKeyStore(file());
    EXPECT_EQ(reopened->getInt("Earnings"), 5);
    EXPECT_EQ(reopened->getString("Gun3"), "true");
}

// A batch that cannot be written (another program holds the file) stays
// whole in memory and goes into the file whole, with the next write.
TEST_F(BatchTest, ABatchThatFailedIsKeptWholeAndWrittenWithTheNextChange) {
    auto store = openFileKeyStore(file());
    store->setInt("Earnings", 100000);
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    buy(*store);
    EXPECT_FALSE(store->durable());
    EXPECT_EQ(purchase().judge(*store), Kept::After) << "kept in memory";
    EXPECT_EQ(purchase().judge(*openFileKeyStore(file())), Kept::Before);
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    store->setInt("Later", 1);
    EXPECT_TRUE(store->durable());
    EXPECT_EQ(purchase().judge(*openFileKeyStore(file())), Kept::After);
}

TEST_F(BatchTest, AKillAtAnyWriteKeepsTheWholeBatchOrNoneOfIt) {
    for (KillBy by : {KillBy::Stop, KillBy::Exit}) {
        SCOPED_TRACE(by == KillBy::Stop ? "stopped" : "_exit in a child");
        const KillRuns runs = killAtEveryWrite(file(), purchase(), by);
        // Three rows and the commit; a kill before the commit keeps nothing of it.
        EXPECT_EQ(runs.writes, 4);
        EXPECT_EQ(runs.before, runs.killed);
        std::cout << "kills " << runs.killed << ", before " << runs.before << ", after " << runs.after << "\n";
    }
}

}  // namespace
}  // namespace tl::test
