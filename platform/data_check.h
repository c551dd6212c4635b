#pragma once
// --check-data: every data file the game reads, checked as the game reads it, each fault
// reported once and naming the file that holds it.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace gw {

/// A project-specific check run by --check-data on every scene's unborn objects
/// (a label that must hold a number, say). It appends its findings to `errors`.
using DataCheck = std::function<void(const std::string& file, const std::vector<GameObject*>& roots,
                                     std::vector<std::string>& errors)>;
void addDataCheck(DataCheck check);

/// A project-specific check of the whole data folder, run once by --check-data (templates that
/// the code names, the cards' texts, say).
using DataFolderCheck = std::function<void(Engine& engine, std::vector<std::string>& errors)>;
void addDataFolderCheck(DataFolderCheck check);

/// Checks every data file the game reads: builds every scene and template (test fixtures
/// excepted), compiles every animator controller, reads layers.json, build.json, physics.json,
/// input.json, sprites/sprites.json and audio/sounds.json (and that every sound file it names is
/// there) as the game does, and runs the data checks. Returns every error found, each once, in
/// the order found; a fault of a scene that others extend is reported once, under its own file.
std::vector<std::string> checkAllData(Engine& engine);

}  // namespace gw
