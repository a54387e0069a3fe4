// Kills a file store at each of its writes in turn and judges what the file
// kept: a change that belongs together must be there whole or not at all.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/store/key_store.hpp"

namespace tl::test {

// What the reopened file holds: the state before the act, after it, or neither.
enum class Kept { Before, After, Torn };

struct KillRuns {
    int writes = 0;  // writes a whole act takes
    int killed = 0;  // runs stopped at a write
    int before = 0;  // of those, the file as before
    int after = 0;   // of those, the file as after
};

enum class KillBy {
    Stop,  // in process: the store stops writing, as a kill would leave it
    Exit,  // a forked child calls _exit at the write, the parent reopens the file
};

struct KillCase {
    std::function<void(KeyStore&)> seed;                  // the state before
    std::function<void(std::unique_ptr<KeyStore>)> act;   // runs the change on the store it is given
    std::function<Kept(const KeyStore&)> judge;
};

inline void removeStoreFiles(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

// One run stopped at write `at`; true when the act reached that write.
inline bool runKilledAt(const std::filesystem::path& file, const KillCase& c, int at, KillBy by) {
    constexpr int kKilled = 42, kFinished = 7;
    if (by == KillBy::Stop) {
        bool reached = false;
        c.act(openFileKeyStore(file, [&](int n) {
            reached |= n == at;
            return n < at;
        }));
        return reached;
    }
    const pid_t child = fork();
    if (child == 0) {
        c.act(openFileKeyStore(file, [at](int n) {
            if (n == at) _exit(kKilled);
            return true;
        }));
        _exit(kFinished);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == kKilled || WEXITSTATUS(status) == kFinished))
        << "the child died otherwise: " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == kKilled;
}

// Runs the act killed at write 1, 2, ... until it runs through untouched;
// after every run the reopened file must hold the state before or after.
inline KillRuns killAtEveryWrite(const std::filesystem::path& file, const KillCase& c, KillBy by) {
    KillRuns runs;
    for (int at = 1; at < 1000; ++at) {
        removeStoreFiles(file);
        c.seed(*openFileKeyStore(file));
        const bool killed = runKilledAt(file, c, at, by);
        const Kept kept = c.judge(*openFileKeyStore(file));
        if (!killed) {
            EXPECT_EQ(kept, Kept::After) << "the act ran through, yet its change is not kept";
            runs.writes = at - 1;
            return runs;
        }
        ++runs.killed;
        EXPECT_NE(kept, Kept::Torn) << "killed at write " << at << ": the file holds part of the change";
        if (kept == Kept::Before) ++runs.before;
        if (kept == Kept::After) ++runs.after;
    }
    ADD_FAILURE() << "the act never ran through";
    return runs;
}

}  // namespace tl::test
