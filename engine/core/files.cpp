/*
 * Reads and writes whole regular files through POSIX descriptors and checks that a path stays
 * within a folder. The four public functions return false with a reason in `error` when they
 * refuse or fail. Reader and writer both judge the file type on the descriptor they opened, so a
 * file replaced after a check by name is still caught.
 */
#include "engine/core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tl {

namespace fs = std::filesystem;

namespace {
// Reads errno, so it must be called before another system or library call can overwrite it.
std::string systemError() { return std::strerror(errno); }
}  // namespace

bool readRegularFile(const fs::path& file, size_t maxBytes, std::string& out, std::string& error) {
    // Non-blocking, so opening a FIFO with no writer returns at once; the type is checked on the open file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT || errno == ENOTDIR ? "no such file" : "cannot open the file: " + systemError();
        return false;
    }
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = "cannot read the file: " + systemError();
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "no such file (a folder)" : "not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    } else {
        // The buffer is fixed at the size fstat gave, so the maxBytes limit holds even if the file
        // grows meanwhile; the extra bytes are not read.
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (ok && got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot read the file: " + systemError();
                ok = false;
            } else if (n == 0) {
                text.resize(got);  // shrank while being read
                break;
            } else {
                got += static_cast<size_t>(n);
            }
        }
    }
    ::close(fd);
    if (ok) out = std::move(text);
    return ok;
}

bool pathInside(const fs::path& folder, const std::string& relative, fs::path& out, std::string& error) {
    const fs::path rel(relative);
    if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "must be a path inside the content folder";
        return false;
    }
    // Compared step by step, so "a..b" passes while "a/../b" is refused, although it would stay
    // inside.
    for (const auto& step : rel)
        if (step == "..") {
            error = "must be a path inside the content folder (no \"..\")";
            return false;
        }
    std::error_code ec;
    // weakly_canonical follows links in the part that exists and accepts a missing tail, so a path
    // to a file not yet made can be checked too.
    const fs::path base = fs::weakly_canonical(folder, ec);
    const fs::path full = ec ? fs::path() : fs::weakly_canonical(folder / rel, ec);
    if (ec) {
        error = "cannot resolve the path: " + ec.message();
        return false;
    }
    // A link inside the folder may still point out of it.
    const auto [end, unused] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    // The path is inside when every step of base was matched. With base /data/content, the path
    // /data/content2/x differs at "content2" and is refused, where a plain text prefix test would
    // let it through.
    if (end != base.end()) {
        error = "leads outside the content folder";
        return false;
    }
    out = folder / rel;
    return true;
}

bool writableRegularFile(const fs::path& file, std::string& error) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = "'" + file.string() + "' exists but is not a regular file";
        return false;
    }
    return true;
}

bool writeRegularFile(const fs::path& file, std::string_view bytes, std::string& error) {
    if (!writableRegularFile(file, error)) return false;
    const std::string name = "'" + file.string() + "'";
    // Non-blocking, so a FIFO swapped in meanwhile fails instead of hanging; checked again on the open file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot write " + name + ": " + systemError();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = name + " is not a regular file";
        return false;
    }
    // Emptied only after the type check, instead of by O_TRUNC at open. From here on the old
    // contents are gone, so a failed write can leave the file cut short.
    bool ok = ::ftruncate(fd, 0) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (!ok) error = "cannot write " + name + ": " + systemError();
    // close stands first in the condition so that the descriptor is released after a failed write
    // too; its own failure is reported only when there was no earlier one.
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + name + ": " + systemError();
        ok = false;
    }
    return ok;
}

}  // namespace tl
