/*
 * Exercises key stores through their public interface and checks the results by reopening files,
 * comparing raw bytes, reading the log and using plain SQLite connections. The first group runs
 * the same expectations against the memory store and the file store. The file tests then go
 * through reopening, killed processes, damaged files and logs, databases of other programs,
 * unusable locations and held locks; where a file cannot be written, the values must stay readable
 * from the running store while it reports that they are not kept. The last group checks how
 * environment variables choose the default path.
 */
#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        // Process id, counter and random number together keep apart tests in one process, parallel
        // processes and leftovers of earlier runs.
        path_ = fs::temp_directory_path() /
                ("tl-key-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overloads keep the destructor from throwing. Owner rights are added back
        // to the top folder first, because entries cannot be deleted from a folder that is not
        // writable.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Returns the raw bytes. A file that cannot be opened gives an empty string, so a comparison with
// non-empty contents also fails when the file is missing.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files in the folder whose names start with the prefix.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    // Directory iteration has no fixed order, so callers either expect a single match or sort what
    // they read.
    std::vector<fs::path> found;
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
}

// Moved-aside copies of the main file (not their -wal/-shm companions).
std::vector<fs::path> asideCopies(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& p : filesStartingWith(dir, name + ".corrupt-")) {
        std::string n = p.filename().string();
        // A copy's log has the same prefix, as in progress.db.corrupt-N-wal, and would otherwise
        // be counted as a second copy.
        if (!n.ends_with("-wal") && !n.ends_with("-shm")) found.push_back(p);
    }
    return found;
}

class LogQuiet : public ::testing::Test {
protected:
    void SetUp() override {
        tl::log::setEcho(false);
        // The log outlives a single test, so it is emptied here; otherwise a contains() check
        // could match a message from an earlier test.
        tl::log::clear();
    }
};

// --- behaviour shared by both kinds of store --------------------------------

struct StoreKind {
    const char* name;
    // Gets the test's folder so that the file store has somewhere to put its database; the memory
    // store ignores it.
    std::function<std::unique_ptr<tl::KeyStore>(const fs::path& dir)> make;
};

class EveryStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        tl::log::setEcho(false);
        tl::log::clear();
        store_ = GetParam().make(dir_.path());
        ASSERT_NE(store_, nullptr);
    }
    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder is removed.
    TempDir dir_;
    std::unique_ptr<tl::KeyStore> store_;
};

TEST_P(EveryStore, AbsentKeyReadsAsZeroAndEmpty) {
    // The empty string is tried as well because it is a legal key, which samples() later stores a
    // value under.
    for (const char* key : {"Gun1", "", "StagLevel1"}) {
        EXPECT_EQ(store_->getInt(key), 0) << key;
        EXPECT_EQ(store_->getString(key), "") << key;
        EXPECT_FALSE(store_->hasKey(key)) << key;
    }
}

TEST_P(EveryStore, IntAndTextSlotsAreIndependent) {
    store_->setInt("Gun2", 1);
    store_->setString("Gun2", "false");
    store_->setString("Gun3", "true");
    store_->setInt("Gun3", 5);
    store_->setInt("IntOnly", 7);
    store_->setString("TextOnly", "Elk");

    EXPECT_EQ(store_->getInt("Gun2"), 1);
    EXPECT_EQ(store_->getString("Gun2"), "false");
    EXPECT_EQ(store_->getInt("Gun3"), 5);
    EXPECT_EQ(store_->getString("Gun3"), "true");
    // A key with one slot filled reads the other slot as its default, yet hasKey is true for it.
    EXPECT_EQ(store_->getString("IntOnly"), "");
    EXPECT_EQ(store_->getInt("TextOnly"), 0);
    EXPECT_TRUE(store_->hasKey("IntOnly"));
    EXPECT_TRUE(store_->hasKey("TextOnly"));
}

TEST_P(EveryStore, KeysAreCaseAndByteExact) {
    // The pairs differ in one letter's case, in a trailing space, or in the case of a non-Latin
    // letter, so a lookup that folds case or trims would mix them up.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Staglevel1", "StagLevel1"}, {"gun2", "Gun2"}, {"Key", "Key "}, {"Ключ", "ключ"}};
    for (const auto& [a, b] : pairs) {
        store_->setInt(a, 11);
        store_->setString(a, "a");
        // Checked between the two writes: b must still be absent after a is stored, and afterwards
        // a must keep its values once b is stored.
        EXPECT_FALSE(store_->hasKey(b)) << a << " leaked into " << b;
        store_->setInt(b, 22);
        store_->setString(b, "b");
        EXPECT_EQ(store_->getInt(a), 11) << a;
        EXPECT_EQ(store_->getString(a), "a") << a;
        EXPECT_EQ(store_->getInt(b), 22) << b;
        EXPECT_EQ(store_->getString(b), "b") << b;
    }
}

TEST_P(EveryStore, OverwriteReplacesOnlyThatSlot) {
    store_->setInt("Money", 100);
    store_->setString("Money", "note");
    store_->setInt("Money", -3);
    EXPECT_EQ(store_->getInt("Money"), -3);
    EXPECT_EQ(store_->getString("Money"), "note");
    // An empty text is a real value: it replaces "note" and leaves the number at -3.
    store_->setString("Money", "");
    EXPECT_EQ(store_->getString("Money"), "");
    EXPECT_EQ(store_->getInt("Money"), -3);
}

TEST_P(EveryStore, ZeroAndEmptyCountAsStored) {
    // Reading cannot tell a stored 0 or empty text from an absent key, since both give the same
    // result; only hasKey shows the difference.
    store_->setInt("Zero", 0);
    store_->setString("Empty", "");
    EXPECT_TRUE(store_->hasKey("Zero"));
    EXPECT_TRUE(store_->hasKey("Empty"));
}

TEST_P(EveryStore, SaveKeepsValues) {
    store_->setInt("A", 1);
    store_->setString("B", "two");
    store_->save();
    // The second save has nothing new to write and must do no harm.
    store_->save();
    EXPECT_EQ(store_->getInt("A"), 1);
    EXPECT_EQ(store_->getString("B"), "two");
}

// Runs the EveryStore tests once per kind, with the kind's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(
    KeyStore, EveryStore,
    ::testing::Values(StoreKind{"Memory", [](const fs::path&) { return tl::makeMemoryKeyStore(); }},
                      StoreKind{"File",
                                [](const fs::path& dir) { return tl::openFileKeyStore(dir / "progress.db"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- file store ---------------------------------------------------------------

// Values at the edges of what a slot can hold.
struct Sample {
    std::string key;
    // An empty optional means the slot is not written at all, which differs from writing 0 or an
    // empty text.
    std::optional<int> number;
    std::optional<std::string> text;
};

std::vector<Sample> samples() {
    // The strings with a NUL byte give their length, 7 and 3, because building them from a plain
    // literal would stop at the NUL. The quoted key would break SQL put together from text, and
    // the last sample uses the empty string as its key.
    return {
        {"Gun2", 1, "false"},
        {"Max", INT_MAX, std::nullopt},
        {"Min", INT_MIN, std::nullopt},
        {"ZeroInt", 0, std::nullopt},
        {"EmptyText", std::nullopt, ""},
        {"Unicode", std::nullopt, "Hirsch – Ελάφι – 鹿"},
        {std::string("nul\0key", 7), 9, std::string("a\0b", 3)},
        {"Quote'); DROP TABLE keys;--", 4, "\"'\\"},
        {"Long", std::nullopt, std::string(100000, 'x')},
        {"", 42, "empty key"},
    };
}

void writeSamples(tl::KeyStore& store) {
    for (const auto& s : samples()) {
        if (s.number) store.setInt(s.key, *s.number);
        if (s.text) store.setString(s.key, *s.text);
    }
}

void expectSamples(const tl::KeyStore& store) {
    for (const auto& s : samples()) {
        EXPECT_TRUE(store.hasKey(s.key)) << s.key;
        // A slot that was not written must read as 0 or empty text, which value_or supplies for
        // the comparison.
        EXPECT_EQ(store.getInt(s.key), s.number.value_or(0)) << s.key;
        EXPECT_EQ(store.getString(s.key), s.text.value_or("")) << s.key;
    }
}

class FileStore : public LogQuiet {
protected:
    TempDir dir_;
    // Built from dir_, so it has to be declared after it.
    fs::path file_ = dir_.path() / "progress.db";
};

TEST_F(FileStore, CreatesMissingFolders) {
    fs::path nested = dir_.path() / "a" / "b" / "progress.db";
    // The store is a temporary that closes at the end of the statement, so the later check reads
    // through a new one.
    tl::openFileKeyStore(nested)->setInt("X", 3);
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(tl::openFileKeyStore(nested)->getInt("X"), 3);
}

TEST_F(FileStore, ValuesSurviveReopen) {
    writeSamples(*tl::openFileKeyStore(file_));
    auto reopened = tl::openFileKeyStore(file_);
    expectSamples(*reopened);
    EXPECT_FALSE(reopened->hasKey("Never"));
    // An ordinary write and reopen must log nothing that mentions the key store; this relies on
    // SetUp having emptied the log.
    EXPECT_FALSE(tl::log::contains("key store"));
}

TEST_F(FileStore, LatestOverwriteSurvivesReopen) {
    {
        auto store = tl::openFileKeyStore(file_);
        store->setInt("Money", 1);
        store->setString("Money", "a");
        store->setInt("Money", 2);
    }
    {
        auto store = tl::openFileKeyStore(file_);
        EXPECT_EQ(store->getInt("Money"), 2);
        EXPECT_EQ(store->getString("Money"), "a");
        // This session changes only the text. The number 2 from the first session must still be
        // there at the third opening, so a write may not reset the other slot.
        store->setString("Money", "b");
    }
    auto store = tl::openFileKeyStore(file_);
    EXPECT_EQ(store->getInt("Money"), 2);
    EXPECT_EQ(store->getString("Money"), "b");
}

TEST_F(FileStore, WriteIsVisibleToAnotherConnectionWithoutSave) {
    auto writer = tl::openFileKeyStore(file_);
    writer->setInt("Gun2", 1);
    writer->setString("Gun2", "false");
    auto reader = tl::openFileKeyStore(file_);  // while the writer is still open
    EXPECT_EQ(reader->getInt("Gun2"), 1);
    EXPECT_EQ(reader->getString("Gun2"), "false");
}

// A child process writes and then dies without running any destructor.
TEST_F(FileStore, WritesSurviveKilledProcess) {
    struct Death {
        const char* name;
        void (*die)();
    };
    // _exit skips destructors and exit handlers, and SIGKILL cannot be caught, so in neither case
    // does the store get a chance to flush on closing.
    const Death deaths[] = {{"_exit", [] { _exit(0); }}, {"SIGKILL", [] { raise(SIGKILL); }}};
    for (const auto& death : deaths) {
        SCOPED_TRACE(death.name);
        fs::remove(file_);
        // The child of the previous round died with its store open and may have left these files.
        // An old log beside a new database would mix the two rounds.
        fs::remove(fs::path(file_.string() + "-wal"));
        fs::remove(fs::path(file_.string() + "-shm"));
        // The fork comes before the store is opened, so the parent holds no open connection that
        // the child would inherit; SQLite connections must not be carried across a fork.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = tl::openFileKeyStore(file_);
            writeSamples(*store);
            store->setInt("Last", 1);
            // Writes the same key twice, so the final check shows that the very last write
            // survived and not just an earlier one.
            store->setInt("Last", 2);
            death.die();
            // Reached only if die() returned; the code 99 then fails the parent's check for 0.
            _exit(99);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) || WIFSIGNALED(status));
        // A child killed by a signal has no exit code, so the code is checked only after a normal
        // exit.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }
        auto store = tl::openFileKeyStore(file_);
        expectSamples(*store);
        EXPECT_EQ(store->getInt("Last"), 2);
    }
}

// A valid database file with enough rows to span many pages.
std::string validDatabaseBytes(const fs::path& dir) {
    fs::path file = dir / "source.db";
    {
        auto store = tl::openFileKeyStore(file);
        // 400 texts of 200 bytes come to 80,000 bytes before keys and overhead. The letter repeats
        // after 26 rows, so row 27 is filled with 'b' like row 1.
        for (int i = 0; i < 400; ++i) store->setString("Key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    // The last connection closed, so everything was folded into the main file.
    return readFile(file);
}

TEST_F(FileStore, DamagedFileIsMovedAsideAndReplacedByEmptyStore) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string randomBytes(8192, '\0');
    for (auto& c : randomBytes) c = static_cast<char>(rng());
    std::string database = validDatabaseBytes(dir_.path());
    // An SQLite file starts with a 100-byte header. Keeping it gives a file that looks like a
    // database until its pages are read.
    std::string headerThenGarbage = database.substr(0, 100) + randomBytes;

    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", randomBytes},
        {"text file", "Gun1=Rifle\nGun2=Shotgun\nMoney=300\n"},
        {"truncated database", database.substr(0, database.size() / 2)},
        {"header then garbage", headerThenGarbage},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A new folder per case, so the count of moved-aside copies starts from zero.
        TempDir dir;
        fs::path file = dir.path() / "progress.db";
        writeFile(file, bytes);
        tl::log::clear();

        auto store = tl::openFileKeyStore(file);
        EXPECT_FALSE(store->hasKey("Key1"));
        EXPECT_FALSE(store->hasKey("Gun1"));

        auto aside = asideCopies(dir.path(), "progress.db");
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE prints only the message on failure, not thousands of raw
        // bytes.
        EXPECT_TRUE(readFile(aside[0]) == bytes) << "the moved-aside copy must keep the original bytes";
        EXPECT_TRUE(tl::log::contains(file.string()));
        EXPECT_TRUE(tl::log::contains(aside[0].filename().string()));

        // The replacement is a working file store, not a memory one.
        store->setInt("Fresh", 5);
        // Closes the store, so the value below must come from the file.
        store.reset();
        EXPECT_EQ(tl::openFileKeyStore(file)->getInt("Fresh"), 5);
        // Still one copy: opening the sound replacement again must not move it aside as well.
        EXPECT_EQ(asideCopies(dir.path(), "progress.db").size(), 1u);
    }
}

TEST_F(FileStore, RepeatedDamageNeverOverwritesEarlierCopy) {
    // Each bad file is opened by a temporary store that closes at once. The second one overwrites
    // the working replacement left by the first, so there are two separate damages to keep.
    writeFile(file_, "first bad file");
    tl::openFileKeyStore(file_);
    writeFile(file_, "second bad file");
    tl::openFileKeyStore(file_);

    auto aside = asideCopies(dir_.path(), "progress.db");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {readFile(aside[0]), readFile(aside[1])};
    // The copies come back in no fixed order, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(FileStore, LeftoverLogOfDamagedFileMovesWithIt) {
    writeFile(file_, "not a database at all");
    writeFile(fs::path(file_.string() + "-wal"), "stale log bytes");
    auto store = tl::openFileKeyStore(file_);
    auto aside = asideCopies(dir_.path(), "progress.db");
    ASSERT_EQ(aside.size(), 1u);
    // The log's new name is the copy's name plus -wal, so SQLite would still find the two as a
    // pair.
    EXPECT_EQ(readFile(fs::path(aside[0].string() + "-wal")), "stale log bytes");
    store->setInt("A", 1);
    store.reset();
    // The stale log must not stay beside the replacement, whose own log uses the same name.
    EXPECT_EQ(tl::openFileKeyStore(file_)->getInt("A"), 1);
}

// Another program's database is never changed: not moved, not written, not switched to WAL.
TEST_F(FileStore, AnotherProgramsDatabaseIsLeftAlone) {
    // Each case differs from our layout in one way: other columns, other tables, one table too
    // many, or a foreign application id. The last has a fitting keys table, so the id alone must
    // be enough to leave the file alone.
    const std::pair<const char*, const char*> cases[] = {
        {"keys table of other columns", "CREATE TABLE keys(a, b); INSERT INTO keys VALUES(1, 2);"},
        {"tables of its own", "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('x');"},
        {"ours plus its own", "CREATE TABLE keys(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
                              "CREATE TABLE songs(title TEXT);"},
        {"another application id", "PRAGMA application_id = 1234; CREATE TABLE keys(key TEXT PRIMARY KEY NOT NULL, "
                                   "int_value INTEGER, text_value TEXT);"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the bytes are read, so the snapshot is the finished file.
        sqlite3_close(db);
        const std::string original = readFile(file);
        tl::log::clear();

        auto store = tl::openFileKeyStore(file);
        // The write has to work for the caller even though it may not reach the file: the value
        // reads back while durable() is false.
        store->setInt("A", 1);
        EXPECT_EQ(store->getInt("A"), 1);
        EXPECT_FALSE(store->durable());
        EXPECT_NE(store->problem().find("another program"), std::string::npos) << store->problem();
        EXPECT_TRUE(tl::log::contains("left as it is"));
        store.reset();
        // Compared after the store is gone, so a write made on closing would show up too.
        EXPECT_TRUE(readFile(file) == original) << "the file must keep its bytes";
        EXPECT_TRUE(asideCopies(dir.path(), "progress.db").empty());
        EXPECT_FALSE(fs::exists(dir.path() / "progress.db-wal"));
    }
}

TEST_F(FileStore, OurFilesCarryOurMarkAndOlderOnesAreAdopted) {
    // Reads the id through a plain SQLite connection, apart from the store's own code. It gives -1
    // when no row comes back, which matches neither our id nor the default 0.
    auto applicationId = [](const fs::path& file) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr);
        const int id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return id;
    };
    tl::openFileKeyStore(file_)->setInt("A", 1);
    EXPECT_EQ(applicationId(file_), 0x544D424C);

    // A store written before the mark: only our table, id 0.
    const fs::path older = dir_.path() / "older.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(older.c_str(), &db), SQLITE_OK);
    // No application_id is set here, so SQLite leaves it at 0; the layout of the table is all that
    // shows the file is ours.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE keys(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) "
                           "WITHOUT ROWID; INSERT INTO keys VALUES('Earnings', 900, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = tl::openFileKeyStore(older);
    EXPECT_EQ(store->getInt("Earnings"), 900);
    store->setInt("Earnings", 901);
    EXPECT_TRUE(store->durable());
    EXPECT_TRUE(store->problem().empty());
    store.reset();
    // The id is read after an open, a write and a close, so this shows that the file ends up
    // marked, not which of those steps did it.
    EXPECT_EQ(applicationId(older), 0x544D424C);
    EXPECT_EQ(tl::openFileKeyStore(older)->getInt("Earnings"), 901);
}

// A file SQLite can only read: its values are there, no write is claimed kept.
TEST_F(FileStore, ReadOnlyFileKeepsItsValuesAndSaysWritesAreNotKept) {
    tl::openFileKeyStore(file_)->setInt("Earnings", 700);
    std::string bytes = readFile(file_);
    // Makes sure that there is a header to change before byte 18 is indexed.
    ASSERT_GT(bytes.size(), 100u);
    // SQLite knows the write versions 1 and 2. The read version in byte 19 is left alone, which is
    // why the values can still be read.
    bytes[18] = 3;  // a write version this SQLite does not know: it opens the file read-only
    writeFile(file_, bytes);
    tl::log::clear();

    auto store = tl::openFileKeyStore(file_);
    EXPECT_EQ(store->getInt("Earnings"), 700);
    store->setInt("Earnings", 800);
    // The store answers 800 from memory while the file still holds 700; the byte comparison at the
    // end confirms that nothing was written.
    EXPECT_EQ(store->getInt("Earnings"), 800);
    EXPECT_FALSE(store->durable());
    EXPECT_NE(store->problem().find("read-only"), std::string::npos) << store->problem();
    store.reset();
    EXPECT_TRUE(readFile(file_) == bytes);
}

// A log SQLite would quietly drop goes aside with its bytes; the file's values stay.
TEST_F(FileStore, DamagedLogBesideASoundFileIsMovedAside) {
    tl::openFileKeyStore(file_)->setInt("Earnings", 700);  // closed: folded into the main file
    const fs::path wal(file_.string() + "-wal");
    std::mt19937 rng(3);
    std::string garbage(4096, '\0');
    for (auto& c : garbage) c = static_cast<char>(rng());
    // The last case joins 8 fixed bytes, with their length given because one of them is NUL, to
    // 100 random ones. Those 108 bytes are more than a log's 32-byte header, so there is a whole
    // header whose checksum can be wrong.
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", garbage},
        {"short", "abc"},
        {"right magic, wrong checksum", std::string("\x37\x7f\x06\x82\x00\x2d\xe2\x18", 8) + garbage.substr(0, 100)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The cases share one folder, so the copy from the previous case is removed; otherwise the
        // count of 1 below would fail.
        for (const auto& p : filesStartingWith(dir_.path(), "progress.db.corrupt-")) fs::remove(p);
        writeFile(wal, bytes);
        tl::log::clear();
        auto store = tl::openFileKeyStore(file_);
        EXPECT_EQ(store->getInt("Earnings"), 700);
        // Uses the plain prefix search, because asideCopies would leave out the log. One match
        // ending in -wal also shows that the database itself stayed in place.
        const auto aside = filesStartingWith(dir_.path(), "progress.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].string().ends_with("-wal"));
        EXPECT_TRUE(readFile(aside[0]) == bytes);
        EXPECT_TRUE(tl::log::contains("damaged"));
        store->setInt("Earnings", 701);
        EXPECT_TRUE(store->durable());
        store.reset();
        EXPECT_EQ(tl::openFileKeyStore(file_)->getInt("Earnings"), 701);
        // Puts back 700, the value that the next case expects to find.
        tl::openFileKeyStore(file_)->setInt("Earnings", 700);
    }
}

TEST_F(FileStore, UnusableLocationFallsBackToMemory) {
    writeFile(dir_.path() / "plainfile", "x");
    fs::create_directories(dir_.path() / "folder");
    // In the first case the folder for the database cannot be made because a plain file has its
    // name; in the second the database's own path is already a folder.
    const std::pair<const char*, fs::path> cases[] = {
        {"parent is a file", dir_.path() / "plainfile" / "progress.db"},
        {"path is a folder", dir_.path() / "folder"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        tl::log::clear();
        auto store = tl::openFileKeyStore(path);
        ASSERT_NE(store, nullptr);
        store->setInt("Gun2", 1);
        store->setString("Gun2", "false");
        EXPECT_EQ(store->getInt("Gun2"), 1);
        EXPECT_EQ(store->getString("Gun2"), "false");
        store->save();
        EXPECT_TRUE(tl::log::contains(path.string()));
        EXPECT_TRUE(tl::log::contains("memory only"));
    }
    // The obstacles must be untouched: the plain file keeps its contents, and the folder is still
    // there with nothing put into it.
    EXPECT_EQ(readFile(dir_.path() / "plainfile"), "x");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "folder"));
    EXPECT_TRUE(fs::is_empty(dir_.path() / "folder"));
}

TEST_F(FileStore, ReadOnlyFolderFallsBackToMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    fs::path locked = dir_.path() / "locked";
    fs::create_directories(locked);
    // Read and execute let the owner list and enter the folder, but without the write right no
    // file can be created in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    auto store = tl::openFileKeyStore(locked / "progress.db");
    store->setInt("A", 1);
    EXPECT_EQ(store->getInt("A"), 1);
    EXPECT_TRUE(tl::log::contains("memory only"));
}

// Another connection holds the write lock, so the store's writes fail.
class LockedFile : public FileStore {
protected:
    void lock() {
        ASSERT_EQ(sqlite3_open(file_.c_str(), &locker_), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once without changing any data, so the store's
        // writes are refused until unlock() rolls back.
        ASSERT_EQ(sqlite3_exec(locker_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void unlock() {
        sqlite3_exec(locker_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker_);
        // Null means that no lock is held, which lets TearDown release it only when a test stopped
        // before its own unlock().
        locker_ = nullptr;
    }
    void TearDown() override {
        if (locker_) unlock();
    }
    sqlite3* locker_ = nullptr;
};

TEST_F(LockedFile, FailedWriteIsLoggedKeptInMemoryAndRetried) {
    using Owned = std::unique_ptr<tl::KeyStore>;
    // Three ways by which the refused writes can still reach the file. They take the owning
    // pointer by reference so that "exit" can destroy the store itself.
    const std::pair<const char*, std::function<void(Owned&)>> recoveries[] = {
        {"a later write", [](Owned& s) { s->setInt("Later", 1); }},
        {"save", [](Owned& s) { s->save(); }},
        {"exit", [](Owned& s) { s.reset(); }},
    };
    for (const auto& [name, recover] : recoveries) {
        SCOPED_TRACE(name);
        fs::remove(file_);
        tl::log::clear();
        auto store = tl::openFileKeyStore(file_);
        store->setInt("Before", 1);
        lock();
        store->setInt("Gun2", 3);
        store->setString("Gun2", "false");
        EXPECT_EQ(store->getInt("Gun2"), 3);
        EXPECT_EQ(store->getString("Gun2"), "false");
        EXPECT_TRUE(tl::log::contains("write to"));
        EXPECT_TRUE(tl::log::contains(file_.string()));
        // A second store on the same file does not see the key, so the values read above came from
        // the first store's memory.
        EXPECT_FALSE(tl::openFileKeyStore(file_)->hasKey("Gun2"));
        EXPECT_FALSE(store->durable());
        EXPECT_NE(store->problem().find("cannot write"), std::string::npos) << store->problem();
        unlock();

        recover(store);
        // Null after the "exit" case, where only the reopened file can show that the writes were
        // made up for.
        if (store) {
            EXPECT_TRUE(store->durable());
            EXPECT_TRUE(store->problem().empty());
        }
        auto reopened = tl::openFileKeyStore(file_);
        // These are the values that were refused under the lock, not the one written by the
        // recovery, so the retry has to include everything still pending.
        EXPECT_EQ(reopened->getInt("Gun2"), 3);
        EXPECT_EQ(reopened->getString("Gun2"), "false");
        EXPECT_EQ(reopened->getInt("Before"), 1);
    }
}

// A lock held for a moment (another copy of the game writing) is waited for.
TEST_F(LockedFile, BriefLockIsWaitedFor) {
    auto store = tl::openFileKeyStore(file_);
    lock();
    // The lock is released after 50 ms, while setInt runs on this thread. The write must wait for
    // that and then succeed, not report a failure.
    std::thread holder([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        unlock();
    });
    store->setInt("Earnings", 5);
    // Joined before the checks, so the holder has finished with locker_ before TearDown looks at
    // it.
    holder.join();
    EXPECT_TRUE(store->durable());
    EXPECT_EQ(tl::openFileKeyStore(file_)->getInt("Earnings"), 5);
}

// --- default location -----------------------------------------------------------

class DefaultPath : public ::testing::Test {
protected:
    // saved_ is filled in this order, and TearDown pairs the two by index.
    static constexpr const char* kVars[] = {"TIMBERLINE_STORE", "XDG_DATA_HOME", "HOME"};
    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = std::getenv(v);
            // An unset variable is kept apart from an empty one, so that TearDown can unset it
            // again and not leave it empty.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Loops over what was saved, so a SetUp that stopped halfway would not index past the end.
        for (size_t i = 0; i < saved_.size(); ++i) set(kVars[i], saved_[i]);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DefaultPath, FollowsEnvironmentInOrder) {
    using V = std::optional<std::string>;
    struct Case {
        V store, xdg, home;
        fs::path expected;
    };
    // An explicit store path is used as given. An empty variable counts as unset, and a relative
    // XDG_DATA_HOME is passed over in favour of HOME. With no usable variable the result is a bare
    // file name, relative to the working directory.
    const Case cases[] = {
        {"/tmp/custom.db", "/xdg", "/home/p", "/tmp/custom.db"},
        {"", "/xdg", "/home/p", "/xdg/timberline/progress.db"},
        {std::nullopt, "/xdg", "/home/p", "/xdg/timberline/progress.db"},
        {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/timberline/progress.db"},
        {std::nullopt, "", "/home/p", "/home/p/.local/share/timberline/progress.db"},
        {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/timberline/progress.db"},
        {std::nullopt, std::nullopt, std::nullopt, "timberline-progress.db"},
        {std::nullopt, std::nullopt, "", "timberline-progress.db"},
    };
    // All three variables are set or unset for each case, so nothing carries over from the one
    // before.
    for (const auto& c : cases) {
        set("TIMBERLINE_STORE", c.store);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(tl::defaultKeyStorePath(), c.expected)
            << c.store.value_or("<unset>") << " " << c.xdg.value_or("<unset>") << " " << c.home.value_or("<unset>");
    }
}

}  // namespace
