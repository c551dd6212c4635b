/*
 * Finds the folder the game reads its data from and wraps a few system services for the rest of
 * the program. Outside Android, findDataDir() has dataPlaces() collect the candidates from the
 * process and hands them to chooseDataDir(), which tests them in order and returns the first that
 * fits or a message listing where it looked. Choosing depends on nothing but the given places and
 * the files on disk. No state is kept between calls.
 */
#include "platform/app.h"

#include <SDL.h>

#include <filesystem>
#include <utility>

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

// A path as the player reads it in a message ("a/b/../c" -> "a/c").
std::string tidy(const std::filesystem::path& p) {
    // Works on the text alone, so the path need not exist. The loop below leaves a lone "/" as it
    // is.
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

std::string chooseDataDir(const DataPlaces& places, std::string& error) {
    error.clear();
    // A folder the player named is used or refused, never passed over for another one.
    if (!places.option.empty()) {
        if (looksLikeDataDir(places.option)) return places.option;
        error = "--data '" + places.option + "' is not a data folder (no build.json or layers.json)";
        return {};
    }
    // A variable that is set but empty counts as not given, and the search goes on.
    if (places.environment && !places.environment->empty()) {
        if (looksLikeDataDir(*places.environment)) return *places.environment;
        error = "GATEWARDEN_DATA '" + *places.environment + "' is not a data folder (no build.json or layers.json)";
        return {};
    }
    std::string looked = "  --data (not given)\n  GATEWARDEN_DATA (not set)\n";
    if (!places.executableDir.empty()) {
        const std::filesystem::path exe(places.executableDir);
        // For an executable in /usr/bin/ these are /usr/bin/data and then
        // /usr/share/gatewarden/data. From here on a folder needs build.json; layers.json alone is
        // enough just for one named by option or environment.
        for (const auto& [dir, what] : {std::pair{tidy(exe / "data"), "beside the executable"},
                                        std::pair{tidy(exe / ".." / "share" / "gatewarden" / "data"), "installed"}}) {
            if (readable(dir + "/build.json")) return dir;
            looked += "  " + dir + " (" + what + ")\n";
        }
    } else {
        looked += "  the executable's folder (unknown)\n";
    }
    if (!places.sourceData.empty()) {
        if (readable(places.sourceData + "/build.json")) return places.sourceData;
        looked += "  " + places.sourceData + " (source tree)\n";
    } else {
        looked += "  the source tree's data (only from a build folder)\n";
    }
    error = "no data folder found (a folder with build.json); looked at:\n" + looked +
            "use --data DIR or set GATEWARDEN_DATA";
    return {};
}

DataPlaces dataPlaces(const std::string& option, const std::string& sourceData, const std::string& buildTree) {
    DataPlaces p;
    p.option = option;
    p.environment = environment("GATEWARDEN_DATA");
    // SDL allocates this text and the caller must release it with SDL_free. On null, executableDir
    // stays empty, which also rules out the source tree below.
    if (char* base = SDL_GetBasePath()) {
        p.executableDir = base;
        SDL_free(base);
    }
    if (!p.executableDir.empty() && !buildTree.empty() && !sourceData.empty()) {
        // SDL's base path is already resolved (symbolic links followed); so is the build folder here.
        std::error_code ec1, ec2;
        std::string exe = std::filesystem::weakly_canonical(p.executableDir, ec1).string();
        std::string tree = std::filesystem::weakly_canonical(buildTree, ec2).string();
        while (exe.size() > 1 && exe.back() == '/') exe.pop_back();
        while (tree.size() > 1 && tree.back() == '/') tree.pop_back();
        // The added "/" keeps a sibling out: /src/build2 begins with /src/build but does not lie
        // inside it. If either path cannot be resolved, the source tree is not offered.
        if (!ec1 && !ec2 && (exe == tree || exe.rfind(tree + "/", 0) == 0)) p.sourceData = sourceData;
    }
    return p;
}

std::string findDataDir(const std::string& option, const std::string& sourceData, const std::string& buildTree,
                        std::string& error) {
#ifdef __ANDROID__
    (void)sourceData;
    (void)buildTree;
    error.clear();
    return option;  // empty: inside the app package, read through SDL_RWops
#else
    return chooseDataDir(dataPlaces(option, sourceData, buildTree), error);
#endif
}

bool looksLikeDataDir(const std::string& dir) { return readable(dir + "/layers.json") || readable(dir + "/build.json"); }

std::optional<std::string> environment(const char* name) {
    if (const char* v = SDL_getenv(name)) return std::string(v);
    return std::nullopt;
}

// Both counters become double before the division, since dividing integers would drop the
// fractions of a second.
double steadySeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

void afterDurableWrite() {
#ifdef __EMSCRIPTEN__
    // The typeof test makes this do nothing on a page that does not define the hook.
    EM_ASM({ if (typeof Module.gwPersist === 'function') Module.gwPersist(); });
#endif
}

}  // namespace gw::app
