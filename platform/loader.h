#pragma once
// Builds object trees from template and scene data, all or nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data_check.h"  // the checks behind --check-data, once declared here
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

}  // namespace gw
