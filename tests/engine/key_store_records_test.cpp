// The hunter's record: rows beside the keys in the same file, kept in order,
// durable at once and whole with a batch's keys whenever the process dies.
#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"
#include "tests/engine/store_kills.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace fs = std::filesystem;

namespace tl::test {
namespace {

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        log::clear();
        // The process id and the counter together name the folder, for example tl-records-4242-0
        // and then tl-records-4242-1, so tests in one process or in parallel processes do not
        // share a file. Clearing it first drops leftovers of an earlier process that had the same
        // id.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("tl-records-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / "progress.db"; }
    fs::path dir_;
};

TEST(MemoryRecords, RowsStayInOrderAndBatchesHoldThem) {
    auto s = makeMemoryKeyStore();
    EXPECT_TRUE(s->records().empty());
    s->addRecord("one");
    {
        // The batch lives only in this scope, so the final check sees its row after the batch has
        // ended, behind the row added without one.
        KeyStore::Batch batch(*s);
        s->addRecord("two");
        s->setInt("Earnings", 5);
        EXPECT_EQ(s->records().size(), 2u);  // reads see the row at once
    }
    EXPECT_EQ(s->records(), (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(s->durable());
}

TEST_F(RecordsTest, RowsSurviveReopeningInOrderBesideTheKeys) {
    {
        auto s = openFileKeyStore(file());
        s->setInt("Earnings", 10);
        for (const char* row : {"a", "b", "{\"hunt\":\"wolf 1\"}"}) s->addRecord(row);
        EXPECT_TRUE(s->durable());
    }
    auto s = openFileKeyStore(file());
    EXPECT_EQ(s->records(), (std::vector<std::string>{"a", "b", "{\"hunt\":\"wolf 1\"}"}));
    EXPECT_EQ(s->getInt("Earnings"), 10);
    s->addRecord("c");
    // Opens a second store while the first is still open, so "c" has to be in the file already and
    // not wait for a close.
    EXPECT_EQ(openFileKeyStore(file())->records().back(), "c");
}

// A file written before the record existed is ours and gains the table.
TEST_F(RecordsTest, AFileWithoutTheTableGetsIt) {
    // Builds the older file with plain SQLite: the keys table and the application id, but no table
    // for rows. The id is the decimal form of the 0x544D424C that key_store_test.cpp expects in
    // our files.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE keys(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
                 "INSERT INTO keys VALUES('Earnings', 7, NULL); PRAGMA application_id = 1414349388;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    {
        auto s = openFileKeyStore(file());
        EXPECT_TRUE(s->problem().empty()) << s->problem();
        EXPECT_EQ(s->getInt("Earnings"), 7);
        s->addRecord("first");
    }
    EXPECT_EQ(openFileKeyStore(file())->records(), std::vector<std::string>{"first"});
}

// The end of a hunt: its row, the cash it paid and the best time, as one batch.
KillCase huntEnd() {
    // The three functions set up the starting state, make the change that gets interrupted, and
    // judge what a reopened store holds.
    return {
        [](KeyStore& s) {
            s.setInt("Earnings", 100);
            s.addRecord("hunt 1");
        },
        [](std::unique_ptr<KeyStore> s) {
            // The batch is a local and the store a parameter, so the batch ends while the store
            // still exists.
            KeyStore::Batch batch(*s);
            s->setInt("Earnings", 250);
            s->addRecord("hunt 2");
            s->setInt("Best", 42);
        },
        [](const KeyStore& s) {
            const auto& rows = s.records();
            // Both states are spelled out in full. A mixture such as Earnings at 250 with only one
            // row matches neither and counts as torn.
            const bool before = s.getInt("Earnings") == 100 && !s.hasKey("Best") && rows.size() == 1;
            const bool after = s.getInt("Earnings") == 250 && s.getInt("Best") == 42 && rows.size() == 2 &&
                               rows[1] == "hunt 2";
            return before ? Kept::Before : after ? Kept::After : Kept::Torn;
        },
    };
}

TEST_F(RecordsTest, AHuntsRowAndItsKeysAreKeptWholeAtEveryKill) {
    for (KillBy by : {KillBy::Stop, KillBy::Exit}) {
        const KillRuns runs = killAtEveryWrite(file(), huntEnd(), by);
        // Without at least one write there would be no kills, and the next check would pass as 0 +
        // 0 == 0.
        EXPECT_GT(runs.writes, 0);
        EXPECT_EQ(runs.before + runs.after, runs.killed) << "a kill left the row without its keys or the reverse";
    }
}

}  // namespace
}  // namespace tl::test
