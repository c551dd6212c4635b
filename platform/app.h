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

/// The places a data folder may come from, in the order they are tried.
struct DataPlaces {
    std::string option;                      // --data, empty when not given
    std::optional<std::string> environment;  // GATEWARDEN_DATA, when set
    std::string executableDir;               // folder of the running executable, empty when unknown
    std::string sourceData;                  // the source tree's data, empty outside a build tree
};

/// The data folder: `option`, else `environment` (either one, once given, must be a data
/// folder), else "data" beside the executable, else "../share/gatewarden/data" relative to it
/// (an installed game), else the source tree's data. Empty with `error` naming every place
/// looked at when none is a data folder.
std::string chooseDataDir(const DataPlaces& places, std::string& error);

/// The places of this process: `option` (--data), GATEWARDEN_DATA, the executable's folder, and
/// `sourceData` only while the executable lies inside `buildTree` (a build folder, not an
/// installed copy).
DataPlaces dataPlaces(const std::string& option, const std::string& sourceData, const std::string& buildTree);

/// The data folder of this process (see chooseDataDir). Empty on a phone, where data is read
/// from the app package.
std::string findDataDir(const std::string& option, const std::string& sourceData, const std::string& buildTree,
                        std::string& error);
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
