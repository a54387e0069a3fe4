#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"
#include "engine/store/store_files.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tl {
namespace {

namespace fs = std::filesystem;
using store_files::moveAside;
using store_files::moveDamagedLogAside;

struct Entry {
    std::optional<int> number;
    std::optional<std::string> text;
};

// Transparent hash so lookups by string_view never build a std::string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

std::string describe(const fs::path& file) { return "'" + file.string() + "'"; }

// One open SQLite connection with the statements the store reuses.
class Database {
public:
    Database(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* record, fs::path file)
        : db_(db), upsert_(upsert), record_(record), file_(std::move(file)) {}
    ~Database() {
        sqlite3_finalize(record_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Writes the whole row (both slots) of one key; the memory map is the
    // source of truth, so a row always mirrors it.
    bool write(std::string_view key, const Entry& entry) {
        if (!mayWrite()) return false;
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (entry.number)
            sqlite3_bind_int64(upsert_, 2, *entry.number);
        else
            sqlite3_bind_null(upsert_, 2);
        if (entry.text)
            sqlite3_bind_text(upsert_, 3, entry.text->data(), static_cast<int>(entry.text->size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_null(upsert_, 3);
        int rc = sqlite3_step(upsert_);
        // Drop the bindings so no pointer into caller memory outlives the call.
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc == SQLITE_DONE) return true;
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }

    // Writes the record row at `index` (0 for the first); writing it again is harmless.
    bool writeRecord(size_t index, std::string_view row) {
        if (!mayWrite()) return false;
        sqlite3_reset(record_);
        sqlite3_bind_int64(record_, 1, static_cast<sqlite3_int64>(index) + 1);
        sqlite3_bind_text(record_, 2, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(record_);
        sqlite3_reset(record_);
        sqlite3_clear_bindings(record_);
        if (rc == SQLITE_DONE) return true;
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }

    // A commit is a write of its own: a kill just before it loses the transaction.
    bool commit() { return mayWrite() && exec("COMMIT"); }

    bool exec(const char* sql) {
        if (stopped_) return false;
        char* message = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) lastError_ = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    const std::string& lastError() const { return lastError_; }
    void setLastError(std::string why) { lastError_ = std::move(why); }
    const fs::path& file() const { return file_; }
    void setSeam(WriteSeam seam) { seam_ = std::move(seam); }

private:
    // Asks the test seam before each write; once it says stop, the open
    // transaction is dropped unwritten and nothing reaches the file again.
    bool mayWrite() {
        if (!stopped_ && seam_ && !seam_(++writes_)) {
            stopped_ = true;
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (stopped_) lastError_ = "the store was stopped";
        return !stopped_;
    }

    sqlite3* db_;
    sqlite3_stmt* upsert_;
    sqlite3_stmt* record_;
    fs::path file_;
    std::string lastError_;
    WriteSeam seam_;
    int writes_ = 0;
    bool stopped_ = false;
};

// What a file holds: the keys and the record's rows in order.
struct Contents {
    EntryMap entries;
    std::vector<std::string> records;
};

class Store final : public KeyStore {
public:
    Store() = default;
    Store(Contents contents, std::unique_ptr<Database> db)
        : map_(std::move(contents.entries)), records_(std::move(contents.records)), db_(std::move(db)) {
        recordsKept_ = records_.size();
    }
    // A store that cannot save, with the reason the player is told.
    Store(Contents contents, std::string problem)
        : map_(std::move(contents.entries)), records_(std::move(contents.records)), problem_(std::move(problem)) {}
    ~Store() override {
        // The last chance for writes that failed: at exit.
        if (db_ && unwritten()) flushPending();
    }

    bool durable() const override { return db_ && !unwritten() && batch_.empty() && batchDepth_ == 0; }
    const std::string& problem() const override { return problem_; }

    int getInt(std::string_view key) const override {
        auto it = map_.find(key);
        return it != map_.end() && it->second.number ? *it->second.number : 0;
    }

    std::string getString(std::string_view key) const override {
        auto it = map_.find(key);
        return it != map_.end() && it->second.text ? *it->second.text : std::string();
    }

    bool hasKey(std::string_view key) const override {
        auto it = map_.find(key);
        return it != map_.end() && (it->second.number || it->second.text);
    }

    void setInt(std::string_view key, int value) override {
        auto it = slot(key);
        it->second.number = value;
        persist(it->first, it->second);
    }

    void setString(std::string_view key, std::string_view value) override {
        auto it = slot(key);
        auto& text = it->second.text;
        if (text)
            text->assign(value);
        else
            text.emplace(value);
        persist(it->first, it->second);
    }

    void addRecord(std::string_view row) override {
        records_.emplace_back(row);
        if (!db_ || batchDepth_ > 0) return;
        flushPending();  // with whatever failed earlier, in one transaction
    }

    const std::vector<std::string>& records() const override { return records_; }

    std::vector<StoredKey> entries() const override {
        std::vector<StoredKey> out;
        for (const auto& [key, entry] : map_)
            if (entry.number || entry.text) out.push_back({key, entry.number, entry.text});
        std::sort(out.begin(), out.end(), [](const StoredKey& a, const StoredKey& b) { return a.key < b.key; });
        return out;
    }

    void save() override {
        if (!db_) return;
        if (unwritten()) {
            flushPending();
            return;
        }
        // Folds the log into the main file; not needed for durability.
        db_->exec("PRAGMA wal_checkpoint(PASSIVE)");
    }

private:
    EntryMap::iterator slot(std::string_view key) {
        // Find first so an existing key costs no allocation.
        auto it = map_.find(key);
        return it != map_.end() ? it : map_.emplace(std::string(key), Entry{}).first;
    }

    void beginBatch() override { ++batchDepth_; }

    // Keys or record rows that are not in the file yet.
    bool unwritten() const { return !pending_.empty() || recordsKept_ < records_.size(); }

    void endBatch() override {
        if (batchDepth_ == 0 || --batchDepth_ > 0 || !db_) return;
        if (batch_.empty() && recordsKept_ == records_.size()) return;
        // The batch joins whatever failed earlier: one transaction for all.
        pending_.merge(batch_);
        batch_.clear();
        flushPending();
    }

    void persist(const std::string& key, const Entry& entry) {
        if (!db_) return;
        if (batchDepth_ > 0) {
            batch_.insert(key);
            return;
        }
        if (!db_->write(key, entry)) {
            pending_.insert(key);
            reportFailure();
            return;
        }
        pending_.erase(key);
        if (unwritten())
            flushPending();
        else
            recovered();
    }

    // Writes every key whose earlier write failed, and a batch that ended,
    // in one transaction: all of them reach the file or none.
    void flushPending() {
        bool ok = db_->exec("BEGIN IMMEDIATE");
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = db_->write(*it, map_.find(*it)->second);
        for (size_t i = recordsKept_; ok && i < records_.size(); ++i) ok = db_->writeRecord(i, records_[i]);
        if (ok) ok = db_->commit();
        if (!ok) {
            std::string why = db_->lastError();
            db_->exec("ROLLBACK");
            db_->setLastError(why);
            reportFailure();
            return;
        }
        pending_.clear();
        recordsKept_ = records_.size();
        recovered();
    }

    void recovered() {
        if (failing_) tl::log::line("key store: writes to " + describe(db_->file()) + " work again");
        failing_ = false;
        problem_.clear();
    }

    // One line per run of failures, so a full disk does not flood the log.
    void reportFailure() {
        if (failing_) return;
        failing_ = true;
        problem_ = "cannot write " + describe(db_->file()) + " (" + db_->lastError() + ")";
        tl::log::line("key store: write to " + describe(db_->file()) + " failed (" + db_->lastError() +
                      "); keeping the value in memory and retrying on later writes, on save and at exit");
    }

    EntryMap map_;
    std::vector<std::string> records_;
    size_t recordsKept_ = 0;  // rows before this one are in the file
    std::unique_ptr<Database> db_;
    KeySet pending_;
    KeySet batch_;  // changed in the open batch, written when it ends
    int batchDepth_ = 0;
    bool failing_ = false;
    std::string problem_;
};

// --- opening -----------------------------------------------------------------

enum class Outcome { Ok, Corrupt, Unusable, Foreign, ReadOnly };

struct Opened {
    Outcome outcome = Outcome::Unusable;
    std::string why;
    Contents contents;
    std::unique_ptr<Database> db;
};

// Our mark in the database header ("TMBL"), set on every file we create.
constexpr int kApplicationId = 0x544D424C;

// Damage means "move the file aside"; anything else (locked, no permission,
// I/O error) may be a healthy file we just cannot reach now, so it is kept.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Opened fail(sqlite3* db, int rc, std::string why, std::optional<Outcome> outcome = std::nullopt) {
    Opened result;
    result.outcome = outcome ? *outcome : isDamage(rc) ? Outcome::Corrupt : Outcome::Unusable;
    result.why = std::move(why);
    sqlite3_close(db);
    return result;
}

std::string errorText(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

int execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int clampToInt(sqlite3_int64 v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Runs a statement and collects its first column, one text per row.
int rows(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out.emplace_back(text ? text : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

constexpr const char* kSelectAll = "SELECT key, int_value, text_value FROM keys";

int loadEntries(sqlite3* db, EntryMap& entries) {
    sqlite3_stmt* load = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &load, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(load, 0));
        std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(load, 0)));
        Entry entry;
        if (sqlite3_column_type(load, 1) != SQLITE_NULL) entry.number = clampToInt(sqlite3_column_int64(load, 1));
        if (sqlite3_column_type(load, 2) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(load, 2));
            entry.text = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(load, 2)));
        }
        entries.insert_or_assign(std::move(name), std::move(entry));
    }
    sqlite3_finalize(load);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A refusal from one step of opening (the database is closed by then), or none.
using Refusal = std::optional<Opened>;

// Whether the file is sound. Until the file is known to be ours and sound,
// nothing may change it or its -wal (closing would checkpoint and delete the
// log), so a damaged file is moved aside with its bytes exactly as found, and
// another program's file is left as it was.
Refusal checkSound(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::vector<std::string> found;
    if (int rc = rows(db, "PRAGMA quick_check", found); rc != SQLITE_OK) return fail(db, rc, errorText(db, rc));
    std::string problems;
    for (const auto& row : found)
        if (row != "ok" && problems.size() < 200) problems += (problems.empty() ? "" : "; ") + row;
    if (!problems.empty()) return fail(db, SQLITE_CORRUPT, "integrity check failed: " + problems);
    return std::nullopt;
}

// What the file says of its owner.
struct Ownership {
    long long id = 0;      // application id in the header
    bool hasKeys = false;  // a "keys" table
    bool hasRecords = false;  // a "records" table (the hunter's record)
};

// Ours: our mark, or (files from before the mark, and new files) nothing but our table.
Refusal checkOurs(sqlite3* db, Ownership& owner) {
    std::vector<std::string> found;
    if (int rc = rows(db, "PRAGMA application_id", found); rc != SQLITE_OK) return fail(db, rc, errorText(db, rc));
    owner.id = found.empty() ? 0 : std::atoll(found[0].c_str());
    found.clear();
    const int rc = rows(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name", found);
    if (rc != SQLITE_OK) return fail(db, rc, errorText(db, rc));
    owner.hasKeys = std::find(found.begin(), found.end(), "keys") != found.end();
    owner.hasRecords = owner.id == kApplicationId && std::find(found.begin(), found.end(), "records") != found.end();
    if (owner.id != kApplicationId && owner.id != 0)
        return fail(db, SQLITE_OK,
                    "it is another program's database (application id " + std::to_string(owner.id) + ")",
                    Outcome::Foreign);
    if (owner.id == 0 && found.size() > (owner.hasKeys ? 1u : 0u)) {
        std::string names;
        for (const auto& n : found)
            if (names.size() < 200) names += (names.empty() ? "" : ", ") + n;
        return fail(db, SQLITE_OK, "it is another program's database (it holds " + names + ")", Outcome::Foreign);
    }
    return std::nullopt;
}

int loadRecords(sqlite3* db, std::vector<std::string>& records) {
    return rows(db, "SELECT row FROM records ORDER BY id", records);
}

// A "keys" table with other columns is someone else's file: not ours to change.
Refusal loadOurEntries(sqlite3* db, const Ownership& owner, Contents& contents) {
    int rc = loadEntries(db, contents.entries);
    if (rc == SQLITE_OK && owner.hasRecords) rc = loadRecords(db, contents.records);
    if (rc == SQLITE_OK) return std::nullopt;
    if ((rc & 0xff) == SQLITE_ERROR)
        return fail(db, rc, "it is another program's database (its keys table differs: " + errorText(db, rc) + ")",
                    Outcome::Foreign);
    return fail(db, rc, errorText(db, rc));
}

// Durability: WAL with synchronous=FULL. Every commit is written into the
// -wal file and synced to the disk before the set call (or the batch's
// end) returns, so cash, guns and progress survive a kill and a power cut
// alike. NORMAL would leave the last commits in the kernel's cache until
// a checkpoint. The sync costs about 0.1 ms a commit, 0.3 ms at the 99th
// percentile (bench/key_store_bench.cpp; a checkpoint after each commit
// costs three times that), and the game commits only on a player's action
// or a hunt's end, never every frame.
Refusal startWriting(sqlite3* db, const Ownership& owner) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::vector<std::string> found;
    int rc = rows(db, "PRAGMA journal_mode=WAL", found);
    if (rc == SQLITE_OK && (found.empty() || found[0] != "wal")) rc = SQLITE_CANTOPEN;
    if (rc != SQLITE_OK) return fail(db, rc, "cannot switch to WAL: " + errorText(db, rc));
    if ((rc = execute(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(db, rc, errorText(db, rc));
    if (!owner.hasKeys || owner.id != kApplicationId) {
        const std::string create =
            "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS keys("
            "key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID; "
            "PRAGMA application_id = " + std::to_string(kApplicationId) + "; COMMIT";
        if ((rc = execute(db, create.c_str())) != SQLITE_OK) {
            const std::string why = errorText(db, rc);
            execute(db, "ROLLBACK");
            return fail(db, rc, why);
        }
    }
    if (!owner.hasRecords &&
        (rc = execute(db, "CREATE TABLE IF NOT EXISTS records(id INTEGER PRIMARY KEY, row TEXT NOT NULL)")) != SQLITE_OK)
        return fail(db, rc, errorText(db, rc));
    return std::nullopt;
}

Opened openDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(db, rc, errorText(db, rc));
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may briefly hold the lock: wait for it a little
    // (a write that still cannot get in is kept pending and retried).
    sqlite3_busy_timeout(db, 250);

    if (Refusal refused = checkSound(db)) return std::move(*refused);
    Ownership owner;
    if (Refusal refused = checkOurs(db, owner)) return std::move(*refused);
    Opened result;
    if (owner.hasKeys)
        if (Refusal refused = loadOurEntries(db, owner, result.contents)) return std::move(*refused);
    if (sqlite3_db_readonly(db, "main") == 1) {
        Opened readOnly = fail(db, SQLITE_READONLY, "the file is read-only", Outcome::ReadOnly);
        readOnly.contents = std::move(result.contents);
        return readOnly;
    }
    if (Refusal refused = startWriting(db, owner)) return std::move(*refused);

    sqlite3_stmt* upsert = nullptr;
    rc = sqlite3_prepare_v3(db,
                            "INSERT INTO keys(key, int_value, text_value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, "
                            "text_value = excluded.text_value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    sqlite3_stmt* record = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO records(id, row) VALUES(?1, ?2)", -1,
                                SQLITE_PREPARE_PERSISTENT, &record, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(upsert);
        return fail(db, rc, errorText(db, rc));
    }

    result.outcome = Outcome::Ok;
    result.db = std::make_unique<Database>(db, upsert, record, file);
    return result;
}

std::unique_ptr<KeyStore> memoryFallback(const fs::path& file, const std::string& why, Contents contents = {}) {
    tl::log::line("key store: cannot use " + describe(file) + " (" + why +
                  "); progress is kept in memory only and will not be saved");
    return std::make_unique<Store>(std::move(contents), describe(file) + ": " + why);
}

}  // namespace

std::unique_ptr<KeyStore> makeMemoryKeyStore() { return std::make_unique<Store>(); }

std::unique_ptr<KeyStore> openFileKeyStore(const fs::path& file) { return openFileKeyStore(file, nullptr); }

std::unique_ptr<KeyStore> openFileKeyStore(const fs::path& file, WriteSeam seam) {
    try {
        std::error_code ec;
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) return memoryFallback(file, "cannot create folder " + describe(file.parent_path()) + ": " + ec.message());
        }
        auto status = fs::status(file, ec);
        if (fs::exists(status) && !fs::is_regular_file(status))
            return memoryFallback(file, "it exists but is not a regular file");
        fs::path aside = fs::exists(status) ? moveDamagedLogAside(file) : fs::path();

        Opened opened = openDatabase(file);
        if (opened.outcome == Outcome::Corrupt) {
            std::string why;
            if (!moveAside(file, aside, why))
                return memoryFallback(file, "it is damaged (" + opened.why + ") and cannot be moved aside: " + why);
            tl::log::line("key store: " + describe(file) + " is damaged or not a database (" + opened.why +
                          "); moved it to " + describe(aside) + " and started an empty store");
            opened = openDatabase(file);
        }
        if (opened.outcome == Outcome::Foreign)
            return memoryFallback(file, opened.why + "; it is left as it is");
        if (opened.outcome != Outcome::Ok) return memoryFallback(file, opened.why, std::move(opened.contents));
        opened.db->setSeam(std::move(seam));
        return std::make_unique<Store>(std::move(opened.contents), std::move(opened.db));
    } catch (const std::exception& e) {
        return memoryFallback(file, e.what());
    } catch (...) {
        return memoryFallback(file, "unknown error");
    }
}

fs::path defaultKeyStorePath() {
    auto env = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    if (auto store = env("TIMBERLINE_STORE"); !store.empty()) return fs::path(store);
    if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "timberline" / "progress.db";
    if (auto home = env("HOME"); !home.empty()) return fs::path(home) / ".local" / "share" / "timberline" / "progress.db";
    return fs::path("timberline-progress.db");
}

}  // namespace tl
