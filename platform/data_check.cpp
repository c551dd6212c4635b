// The data check behind --check-data: the checks the game's folders register, and the run over
// every data file.
#include "platform/data_check.h"

#include <algorithm>
#include <unordered_set>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sprite.h"

namespace gw {

namespace {

std::vector<DataCheck>& dataChecks() {
    static std::vector<DataCheck> v;
    return v;
}

std::vector<DataFolderCheck>& folderChecks() {
    static std::vector<DataFolderCheck> v;
    return v;
}

// Runs a reader the game uses and takes the errors it logs as findings.
template <class F> void errorsLoggedBy(F&& read, std::vector<std::string>& errors) {
    const size_t before = Log::lines().size();
    read();
    const auto& lines = Log::lines();
    for (size_t i = std::min(before, lines.size()); i < lines.size(); ++i)
        if (lines[i].level == LogLevel::Error) errors.push_back(lines[i].text);
}

}  // namespace

void addDataCheck(DataCheck check) { dataChecks().push_back(std::move(check)); }
void addDataFolderCheck(DataFolderCheck check) { folderChecks().push_back(std::move(check)); }

std::vector<std::string> checkAllData(Engine& engine) {
    std::vector<std::string> errors = engine.configErrors();  // layers.json, build.json
    errorsLoggedBy([&] { Physics2D probe(engine); }, errors);
    errorsLoggedBy([&] { Input probe; probe.loadButtons(engine); }, errors);
    errorsLoggedBy([&] { Audio probe(engine, false); }, errors);  // audio/sounds.json and its files
    for (std::string& e : checkSpriteInfo(engine.assets())) errors.push_back(std::move(e));
    Loader loader(engine);
    for (const std::string& f : engine.assets().list("scenes", ".json")) {
        if (f.rfind("scenes/test/", 0) == 0) continue;  // fixtures, some broken on purpose
        const std::string name = f.substr(7, f.size() - 7 - 5);
        std::vector<GameObject*> roots;
        if (loader.buildScene(name, roots, errors)) {
            for (auto& check : dataChecks()) check(f, roots, errors);
            for (GameObject* r : roots) engine.discard(r);
        }
    }
    for (const std::string& f : engine.assets().list("resources", ".json")) {
        if (f.rfind("resources/test/", 0) == 0) continue;
        const std::string path = f.substr(10, f.size() - 10 - 5);
        if (GameObject* g = loader.buildTemplate(path, errors)) engine.discard(g);
    }
    for (const std::string& f : engine.assets().list("animations", ".json")) {
        if (f.rfind("animations/test/", 0) == 0) continue;
        const std::string name = f.substr(11, f.size() - 11 - 5);
        if (std::string e = checkAnimatorController(engine.assets(), name); !e.empty()) errors.push_back(e);
    }
    for (const std::string& s : engine.buildScenes())
        if (!engine.assets().exists("scenes/" + s + ".json"))
            errors.push_back("build.json: no scene '" + s + "' (data/scenes/" + s + ".json)");
    for (auto& check : folderChecks()) check(engine, errors);
    // A fault met through several scenes (a base scene's, or a template's that many use) names
    // the file that holds it, so its repeats are the same line: each is reported once.
    std::unordered_set<std::string> seen;
    std::erase_if(errors, [&](const std::string& e) { return !seen.insert(e).second; });
    return errors;
}

}  // namespace gw
