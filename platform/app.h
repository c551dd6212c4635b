#pragma once
// What the gatewarden executable needs of the system besides the engine: where its data lies,
// the process environment and a steady clock for real-time frames. Kept in the seam so that
// app/ includes no SDL.
#include <cstdint>
#include <optional>
#include <string>

#if defined(__ANDROID__)
#include <SDL_main.h>  // on phones SDL starts the app through its own main: this renames ours
#endif

namespace gw::app {

/// The data folder: "data" beside the executable when it holds build.json, else `fallback`
/// (the source tree's). Empty on a phone, where data is read from the app package.
std::string defaultDataDir(const std::string& fallback);
/// Whether `dir` looks like a data folder (it has layers.json or build.json).
bool looksLikeDataDir(const std::string& dir);
/// A variable of the process environment, if set.
std::optional<std::string> environment(const char* name);
/// Called after every finished durable write (writeFileAtomic): in the browser build it asks the
/// page to save the per-user folder into the browser's storage; elsewhere it does nothing.
void afterDurableWrite();
/// Seconds on a steady clock with the system's finest resolution (frame lengths of a window run).
double steadySeconds();

}  // namespace gw::app
