// Keeps what libraries write straight to descriptor 2 while they start up
// (SDL's video and audio, the sound library's card search, Mesa) off the
// terminal unless the log is verbose. The log's own lines still reach the
// terminal meanwhile, through a copy of the descriptor.
#pragma once

namespace tl::app {

class StandardErrorHold {
public:
    // Holds descriptor 2 until destroyed; does nothing when the log is verbose.
    StandardErrorHold();
    ~StandardErrorHold();
    StandardErrorHold(const StandardErrorHold&) = delete;
    StandardErrorHold& operator=(const StandardErrorHold&) = delete;

private:
    int terminal_ = -1;  // the descriptor 2 there was, while held
};

}  // namespace tl::app
