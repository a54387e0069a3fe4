// The game's window: an SDL2 window with an OpenGL 3.3 core context (the
// subset OpenGL ES 3 also has), its back buffer read back for screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Window;

namespace tl::platform {

struct WindowConfig {
    std::string title = "Timberline";
    int width = 1280, height = 720;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;  // desktop fullscreen, at the screen's size
    // The game's loop keeps this window to the player's settings (play); a
    // fixed window (driver, benchmarks, tests) stays as opened.
    bool followsSettings = true;
    // Accept SDL's invisible "offscreen" video driver (tests); a player needs a real screen.
    bool allowOffscreen = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current; false with a reason.
    bool open(const WindowConfig& config, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Shows the back buffer.
    void swap();
    // Waits until the GPU has done all it was given (benchmarks).
    void finish();
    // Drawable size in pixels, and the window's size in its own units (mouse coordinates).
    int width() const;
    int height() const;
    void windowSize(int& w, int& h) const;
    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& videoDriver() const { return driver_; }
    // The GL renderer and version strings.
    std::string glDescription() const;
    SDL_Window* sdl() const { return window_; }

    // Desktop fullscreen (the screen's size, no mode change) or back to the window.
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Held to the screen's refresh (adaptive where the driver has it) or free.
    void setVsync(bool on);
    // The window holds the mouse: the pointer hidden, movement as motion (mouse-look).
    void holdMouse(bool on);
    bool mouseHeld() const;

    // Gives the window the game's icon (iconPixels). Not part of open: the
    // play window sets it after its first frame, which need not wait for the
    // painting.
    void setIcon();

    // The back buffer as RGBA rows from the top; read before swap().
    std::vector<uint8_t> readPixels() const;
    // Writes the back buffer to a PNG file; false with a reason.
    bool savePng(const std::filesystem::path& file, std::string& error) const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;

    std::string driver_;
    bool sdlVideo_ = false, controllers_ = false;
};

// The window's icon, painted here: a pine under a scope's reticle on a dusk
// disc. RGBA rows from the top, `size` x `size`.
std::vector<uint8_t> iconPixels(int size);

// Writes RGBA rows (top first) to a PNG file; false with a reason.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace tl::platform
