// The GL libraries that SDL and libepoxy load for a window are unloaded when
// it closes; a leak report then cannot name them, and a suppression cannot
// match them. Loading them once more, never to be unloaded, keeps their
// names in the sanitizer's reports (tests/window/lsan.supp). Only the window
// tests do this; the game does not.
#include <dlfcn.h>

#include <initializer_list>

namespace {
const bool kept = [] {
    for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libGLdispatch.so.0", "libglapi.so.0",
                            "libEGL.so.1", "libEGL_mesa.so.0", "libgallium_dri.so", "swrast_dri.so",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();
}  // namespace
