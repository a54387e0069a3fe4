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
#include <memory>
#include <string>
#include <string_view>

namespace tl {

class KeyStore {
public:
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

// Where the player's store lives: $TIMBERLINE_STORE if set, otherwise
// $XDG_DATA_HOME/timberline/progress.db (default ~/.local/share/...).
std::filesystem::path defaultKeyStorePath();

}  // namespace tl
