#include "platform/app.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gw::app {

namespace {
bool readable(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}
}  // namespace

std::string defaultDataDir(const std::string& fallback) {
#ifdef __ANDROID__
    (void)fallback;
    return "";  // inside the app package, read through SDL_RWops
#else
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "data";
        SDL_free(base);
        if (readable(dir + "/build.json")) return dir;
    }
    return fallback;
#endif
}

bool looksLikeDataDir(const std::string& dir) { return readable(dir + "/layers.json") || readable(dir + "/build.json"); }

std::optional<std::string> environment(const char* name) {
    if (const char* v = SDL_getenv(name)) return std::string(v);
    return std::nullopt;
}

double steadySeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

void afterDurableWrite() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (typeof Module.gwPersist === 'function') Module.gwPersist(); });
#endif
}

}  // namespace gw::app
