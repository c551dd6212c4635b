#pragma once
// Builds object trees from template and scene data, all or nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace gw {

/// A scene's changes to templates: {"Interface/CP": {"AT": {"BoxCollider2D": {"size": [1, 1]}}}}
/// (per template, child paths as in an instance's "overrides"). They apply to every instance of
/// the template in that scene, placed in its data or created while it runs; a phone level uses
/// them for the sizes of the controls it creates.
struct TemplateOverrides {
    nlohmann::json byPath = nlohmann::json::object();
    std::string file;  // the scene file that declares them, for messages
    bool empty() const { return byPath.empty(); }
};

/// Reads templates (data/resources/<path>.json) and scenes (data/scenes/<name>.json) into
/// unborn objects: nothing runs and nothing is findable until the engine commits them.
/// Every error names the file, the object path and the field: "scenes/A.json: Waves/w1: Waves.count: ...".
class Loader {
public:
    explicit Loader(Engine& engine) : engine_(engine) {}
    /// The template's tree, or null with the reasons in `errors`; `templates` are the current
    /// scene's template overrides, if any.
    GameObject* buildTemplate(std::string_view resourcePath, std::vector<std::string>& errors,
                              const TemplateOverrides* templates = nullptr);
    /// The scene's top-level objects; false (and nothing built) on any error. `templates`, when
    /// given, receives the scene's template overrides (its own over those of the scenes it extends).
    bool buildScene(std::string_view sceneName, std::vector<GameObject*>& roots, std::vector<std::string>& errors,
                    TemplateOverrides* templates = nullptr);

private:
    Engine& engine_;
};

/// A project-specific check run by --check-data on every scene's unborn objects
/// (a label that must hold a number, say). It appends its findings to `errors`.
using DataCheck = std::function<void(const std::string& file, const std::vector<GameObject*>& roots,
                                     std::vector<std::string>& errors)>;
void addDataCheck(DataCheck check);

/// A project-specific check of the whole data folder, run once by --check-data (templates that
/// the code names, say).
using DataFolderCheck = std::function<void(Engine& engine, std::vector<std::string>& errors)>;
void addDataFolderCheck(DataFolderCheck check);

/// Checks every data file the game reads: builds every scene and template (test fixtures
/// excepted), compiles every animator controller, reads layers.json, build.json, physics.json,
/// input.json and sprites/sprites.json as the game does, and runs the data checks. Returns every
/// error found, each naming its file once.
std::vector<std::string> checkAllData(Engine& engine);

}  // namespace gw
