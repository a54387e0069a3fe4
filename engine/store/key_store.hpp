// The persistent key store: integers and texts under case-sensitive keys.
//
// A key has two independent slots, one integer and one text. Writing an
// integer never touches the text slot of the same key and the reverse, so an
// integer read of a key that only holds text gives 0, and a text read of a
// key that only holds an integer gives the empty text. The gun locker keeps
// "Gun1".."Gun7" as texts and the gun screen keeps "Gun2".."Gun7" as
// integers; with separate slots both keep working side by side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// One key with its two slots, as a snapshot lists it.
struct StoredKey {
    std::string key;
    std::optional<int> number;
    std::optional<std::string> text;
};

class KeyStore {
public:
    // Changes that belong together (a balance and what it bought): from the
    // batch's start to its end they are written as one transaction, so the
    // file keeps either all of them or none. Reads see each change at once;
    // batches nest, and the outermost end commits.
    class Batch {
    public:
        explicit Batch(KeyStore& store) : store_(store) { store_.beginBatch(); }
        ~Batch() { store_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyStore& store_;
    };

    virtual ~KeyStore() = default;
    // The stored integer, or 0 when the key holds none.
    virtual int getInt(std::string_view key) const = 0;
    // Stores an integer; durable when the call returns (file-backed stores).
    virtual void setInt(std::string_view key, int value) = 0;
    // The stored text, or the empty text when the key holds none.
    virtual std::string getString(std::string_view key) const = 0;
    // Stores a text; durable when the call returns (file-backed stores).
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // True if an integer or a text is stored under the key.
    virtual bool hasKey(std::string_view key) const = 0;
    // The hunter's record: rows of text (one a hunt) kept in order in a table
    // of their own beside the keys, under the keys' rules: durable when the
    // call returns, and a row added inside a Batch is committed with the
    // batch's keys, all or none.
    virtual void addRecord(std::string_view row) = 0;
    virtual const std::vector<std::string>& records() const = 0;
    // Every key that holds something, sorted by key (a replay starts from these).
    virtual std::vector<StoredKey> entries() const = 0;
    // Writes pending changes to permanent storage (every write already is);
    // a write that failed earlier is tried again here.
    virtual void save() = 0;
    // True while every write so far is kept in the file; a memory store never is.
    virtual bool durable() const { return false; }
    // Why progress cannot be saved, for the player; empty when it can, and
    // for a store that keeps nothing by choice.
    virtual const std::string& problem() const {
        static const std::string none;
        return none;
    }

protected:
    // What a Batch calls; a store that writes nowhere has nothing to group.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

// A store that lives in memory only, for tests.
std::unique_ptr<KeyStore> makeMemoryKeyStore();

// A store in an SQLite database file, marked as ours by its application id.
// A file that is corrupt or not a database, or a damaged -wal beside it, is
// logged, moved aside (renamed, never deleted) and replaced by an empty one.
// A database of another program is left exactly as it is, and a file or
// folder that cannot be written gives a store kept in memory for the run; in
// both cases problem() says why. Never throws.
std::unique_ptr<KeyStore> openFileKeyStore(const std::filesystem::path& file);

// For tests of what a kill leaves behind: called before each write reaches
// the file (a key's row, a transaction's commit), numbered from 1. Returning
// false stops the store there as a kill would: that write and every later
// one never reach the file, and what was not committed is lost.
using WriteSeam = std::function<bool(int write)>;
std::unique_ptr<KeyStore> openFileKeyStore(const std::filesystem::path& file, WriteSeam seam);

// Where the player's store lives: $TIMBERLINE_STORE if set, otherwise
// $XDG_DATA_HOME/timberline/progress.db (default ~/.local/share/...).
std::filesystem::path defaultKeyStorePath();

}  // namespace tl
