// A power cut after the game has answered loses nothing: every commit is
// synced to the disk before the write returns. The file layer is watched
// through an SQLite VFS that forwards to the real one and counts the syncs of
// the -wal file.
#include "engine/store/key_store.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The real VFS's file lies right after ours.
struct WatchedFile {
    // Has to stay the first member: SQLite hands back a sqlite3_file pointer, and the code casts
    // it to WatchedFile.
    sqlite3_file base;
    bool wal;
    // Points just past this struct, into the extra room that WatchSyncs asks for through szOsFile.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// Set by the WatchSyncs constructor; openWatched and the destructor depend on it.
sqlite3_vfs* realVfs = nullptr;
// A running total that is not reset, so a test compares the values before and after a change.
int walSyncs = 0;

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<WatchedFile*>(f)->real(); }
const sqlite3_io_methods* io(sqlite3_file* f) { return inner(f)->pMethods; }

// Each method hands the call to the real file; xSync also counts.
const sqlite3_io_methods kWatched = {
    3,
    [](sqlite3_file* f) {
        const int rc = io(f)->xClose(inner(f));
        f->pMethods = nullptr;
        return rc;
    },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return io(f)->xRead(inner(f), b, n, at); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) { return io(f)->xWrite(inner(f), b, n, at); },
    [](sqlite3_file* f, sqlite3_int64 size) { return io(f)->xTruncate(inner(f), size); },
    [](sqlite3_file* f, int flags) {
        // Counts the call before forwarding it, so a sync that fails is counted too.
        if (reinterpret_cast<WatchedFile*>(f)->wal) ++walSyncs;
        return io(f)->xSync(inner(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return io(f)->xFileSize(inner(f), size); },
    [](sqlite3_file* f, int lock) { return io(f)->xLock(inner(f), lock); },
    [](sqlite3_file* f, int lock) { return io(f)->xUnlock(inner(f), lock); },
    [](sqlite3_file* f, int* out) { return io(f)->xCheckReservedLock(inner(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return io(f)->xFileControl(inner(f), op, arg); },
    [](sqlite3_file* f) { return io(f)->xSectorSize(inner(f)); },
    [](sqlite3_file* f) { return io(f)->xDeviceCharacteristics(inner(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return io(f)->xShmMap(inner(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return io(f)->xShmLock(inner(f), offset, n, flags); },
    [](sqlite3_file* f) { io(f)->xShmBarrier(inner(f)); },
    [](sqlite3_file* f, int deleteFlag) { return io(f)->xShmUnmap(inner(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return io(f)->xFetch(inner(f), at, n, out); },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return io(f)->xUnfetch(inner(f), at, p); },
};

int openWatched(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    // SQLite passes this flag when it opens a write-ahead log, so the file name need not be
    // parsed.
    watched->wal = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = realVfs->xOpen(realVfs, name, watched->real(), flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying the real
    // file's state means our xClose runs only when there is a real file to close.
    file->pMethods = watched->real()->pMethods ? &kWatched : nullptr;
    return rc;
}

// While it lives, every new connection goes through the watching VFS.
class WatchSyncs {
public:
    WatchSyncs() {
        realVfs = sqlite3_vfs_find(nullptr);
        // Copying the real VFS keeps its other entry points, such as delete and access; only the
        // name, the file size and xOpen change.
        vfs_ = *realVfs;
        vfs_.zName = "tl-watch-syncs";
        // SQLite allocates this many bytes per open file. With 16 bytes for ours and 120 for the
        // real one it would be 136, the real file starting at byte 16.
        vfs_.szOsFile = static_cast<int>(sizeof(WatchedFile)) + realVfs->szOsFile;
        vfs_.xOpen = openWatched;
        // The 1 makes this the default VFS, which is how a store that knows nothing of it gets
        // watched.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~WatchSyncs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the real VFS again with 1 makes it the default for connections opened later.
        sqlite3_vfs_register(realVfs, 1);
    }

private:
    sqlite3_vfs vfs_{};
};

class DurableStore : public ::testing::Test {
protected:
    void SetUp() override {
        tl::log::setEcho(false);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_ = fs::temp_directory_path() / ("tl-sync-" + std::to_string(getpid()));
};

TEST_F(DurableStore, EveryCommitIsOnTheDiskBeforeTheWriteReturns) {
    // Declared before the store, so it is destroyed after it: the store's files still need the
    // watching methods when they close.
    WatchSyncs watch;
    auto store = tl::openFileKeyStore(dir_ / "progress.db");
    ASSERT_TRUE(store->durable());
    const std::pair<const char*, void (*)(tl::KeyStore&)> changes[] = {
        {"a balance", [](tl::KeyStore& s) { s.setInt("Earnings", 96000); }},
        {"a gun", [](tl::KeyStore& s) { s.setString("Gun2", "true"); }},
        {"a purchase",
         [](tl::KeyStore& s) {
             // The batch ends with this function, so its commit falls between the two readings of
             // the counter.
             tl::KeyStore::Batch purchase(s);
             s.setInt("Earnings", 92000);
             s.setString("Gun3", "true");
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const int before = walSyncs;
        change(*store);
        // One commit may sync the log more than once, so the check asks for at least one sync, not
        // an exact number.
        EXPECT_GE(walSyncs - before, 1) << "the log was not synced: a power cut now could lose it";
        EXPECT_TRUE(store->durable());
    }
}

}  // namespace
