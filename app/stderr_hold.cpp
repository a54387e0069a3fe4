/*
 * Swaps descriptor 2 for /dev/null and back; if a step of the swap fails, terminal_ ends at -1 and
 * the destructor does nothing.
 */
#include "app/stderr_hold.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.hpp"

namespace tl::app {

StandardErrorHold::StandardErrorHold() {
    if (log::verbose()) return;
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return;
    // The copy gets number 3 or higher, clear of the standard descriptors.
    terminal_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (terminal_ >= 0 && ::dup2(sink, STDERR_FILENO) >= 0) {
        log::setEchoDescriptor(terminal_);
    } else if (terminal_ >= 0) {
        ::close(terminal_);
        terminal_ = -1;
    }
    ::close(sink);
}

StandardErrorHold::~StandardErrorHold() {
    if (terminal_ < 0) return;
    ::dup2(terminal_, STDERR_FILENO);
    // Comes before the close, so the log is not left echoing to a closed descriptor.
    log::setEchoDescriptor(STDERR_FILENO);
    ::close(terminal_);
}

}  // namespace tl::app
