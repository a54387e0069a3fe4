/*
 * Owns the SDL video and controller subsystems, the window and its GL context, and turns the back
 * buffer into PNG files. open() acquires them in that order and close() releases them in reverse;
 * the members record what is held, so a failure halfway through open() can hand over to close().
 * Most other calls do nothing, or give zero or empty results, while there is no window or context.
 * A screenshot runs from readPixels() through savePng() to writePng(), before swap() gives the
 * back buffer up.
 */
#include "engine/platform/window.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "engine/core/files.hpp"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tl::platform {

Window::~Window() { close(); }

bool Window::open(const WindowConfig& config, std::string& error) {
    // Opening again first releases what an earlier open() acquired, so nothing is held twice.
    close();
    // Ctrl-C ends the program as usual, and the close button is a request the game answers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The hints come before this call because SDL reads the signal hint when its event subsystem
    // starts, which video brings up with it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    sdlVideo_ = true;
    // Controllers are optional: without the subsystem the game plays with mouse and keys.
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    const char* drv = SDL_GetCurrentVideoDriver();
    driver_ = drv ? drv : "";
    if (driver_ == "offscreen" && !config.allowOffscreen) {
        error = "no screen to show a window on (SDL chose its offscreen driver; is DISPLAY set?)";
        close();
        return false;
    }
    // The attributes have to be set before the window is made, as SDL picks the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!window_) {
        // SDL's message is copied before close(), whose own SDL calls could replace it.
        error = std::string("no window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // epoxy gives the version as ten times the major plus the minor, so 3.3 is 33 and a driver at
    // 21 is reported as 2.1. It asks the current context, so this has to follow SDL_GL_MakeCurrent
    // and the text has to be built before close().
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, this driver gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        close();
        return false;
    }
    setVsync(config.vsync);
    return true;
}

void Window::setVsync(bool on) {
    if (!context_) return;
    // Adaptive sync first, then plain; a driver with neither just runs free.
    if (on) {
        // An interval of -1 asks for adaptive sync, where a late frame is shown at once instead of
        // waiting for the next refresh. SDL returns non-zero when the driver lacks it, and 1 is
        // tried instead.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void Window::setFullscreen(bool on) {
    if (window_ && on != fullscreen()) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::fullscreen() const {
    // The desktop flag contains the plain fullscreen bit plus one of its own, so the whole mask is
    // compared; a test for non-zero would also accept exclusive fullscreen.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::holdMouse(bool on) {
    if (window_ && on != mouseHeld()) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Relative mode belongs to SDL as a whole, so it is asked for here rather than kept in a member
// that could fall out of step.
bool Window::mouseHeld() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

void Window::setIcon() {
    if (!window_) return;
    constexpr int kSize = 64;
    std::vector<uint8_t> pixels = iconPixels(kSize);
    // The surface only points at `pixels`, so the vector has to outlive it; freeing the surface
    // leaves the pixels to the vector. A row is 64 * 4 = 256 bytes, and RGBA32 means that byte
    // order on any processor.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
}

// The context goes before its window, and the window before the video subsystem. Each member is
// cleared once released, so a second call, as from the destructor, does nothing. SDL counts
// subsystem starts, hence one quit for each start that succeeded.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers_ = false;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlVideo_ = false;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::finish() {
    if (context_) glFinish();
}

int Window::width() const {
    int w = 0, h = 0;
    // Pixels, not window units: on a high-DPI screen at scale 2, a window 1280 units wide can have
    // a drawable of 2560.
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::windowSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
}

std::string Window::glDescription() const {
    if (!context_) return {};
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString gives null on an error, and a std::string must not be built from null, so "?"
    // stands in.
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

std::vector<uint8_t> Window::readPixels() const {
    const int w = width(), h = height();
    std::vector<uint8_t> flipped(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // A closed window measures 0 x 0, so both cases end in an empty vector.
    if (!context_ || flipped.empty()) return {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_BACK names a buffer of the window's own framebuffer, so that one must be bound for
    // reading, not a framebuffer object.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL rows start at the bottom; pictures start at the top.
    std::vector<uint8_t> out(flipped.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * row, flipped.data() + static_cast<size_t>(h - 1 - y) * row, row);
    return out;
}

bool Window::savePng(const std::filesystem::path& file, std::string& error) const {
    if (!context_) {
        error = "no window";
        return false;
    }
    std::vector<uint8_t> pixels = readPixels();
    // The back buffer's alpha is whatever drawing left there, and a viewer would show it as
    // see-through patches.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    return writePng(file, width(), height(), pixels, error);
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // The signs are checked first because a negative int cast to size_t becomes huge. The product
    // is taken in size_t, where a large picture does not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    // Checked before the picture is encoded; the write itself reports a full disk or a bad target.
    if (!writableRegularFile(file, error)) return false;
    std::string png;
    // stb hands over the encoded bytes through this callback, with `to` being the pointer to `png`
    // passed below. The picture is gathered in memory, so a failed encoding returns before
    // writeRegularFile is called.
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the picture for " + file.string();
        return false;
    }
    return writeRegularFile(file, png, error);
}

}  // namespace tl::platform
