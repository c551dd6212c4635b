#include "editor/WavesEditorController.h"

#include <algorithm>

#include "core/names.h"
#include "core/waves.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "editor/editor_text.h"

namespace Quorlin {

namespace {
constexpr float kEntryStep = 0.5f;  // entries stack downwards by this much
constexpr float kScrollStep = 0.5f;
constexpr float kDefaultSpeed = 0.4f;
constexpr int kDefaultLife = 20;
}  // namespace

void WavesEditorController::Start() {
    wavesY = find(names::kWavesY);
    if (wavesY) firstEntryAt = wavesY->transform.position();
}

void WavesEditorController::complain(const std::string& text) {
    gw::Log::error("wave editor: " + text);
    if (auto* label = names::componentOn<gw::Text>(*this, names::kEditorMessage)) label->text = text;
}

gw::ObjectRef WavesEditorController::newEntry(const std::string& label) {
    if (!wavesY) wavesY = find(names::kWavesY);
    if (!wavesY) {
        gw::Log::error("wave editor: no entry anchor \"wavesY\" in the scene; no wave added");
        return {};
    }
    const gw::Vec3 at = wavesY->transform.position();
    gw::ObjectRef go = instantiate(names::tpl::kWaveEditorWaves, at);
    if (!go) return {};  // the engine has logged why
    go->setName("wave" + std::to_string(index));
    if (auto* w = go->getComponent<waves>()) w->index = index;
    wavesY->transform.setPosition({at.x, at.y - kEntryStep, at.z});
    if (gw::ObjectRef text = go->findChild(names::kLabel))
        if (auto* t = text->getComponent<gw::Text>()) t->text = "Wave " + std::to_string(index) + ":  " + label;
    ++index;
    if (gw::ObjectRef holder = find(names::kWavesPrefab))
        go->transform.setParent(holder, true);
    else
        gw::Log::error("wave editor: no list holder \"wavesPrefab\" in the scene; \"" + go->name() +
                       "\" stays at the top level");
    return go;
}

void WavesEditorController::Add() {
    if (!Number_Enemies || !type || !path) {
        gw::Log::error("wave editor: Number_Enemies, type and path must name input fields; no wave added");
        return;
    }
    // The count is checked before anything is created, so a bad count leaves the list as it was.
    const std::optional<int> count = editor_text::parseInt(Number_Enemies->text);
    if (!count || *count > kMaxEnemies) {
        complain("The enemy count \"" + Number_Enemies->text + "\" is not a whole number up to " +
                 std::to_string(kMaxEnemies) + "; no wave added.");
        return;
    }
    gw::ObjectRef go = newEntry(std::to_string(std::max(0, *count)) + " x " + type->text + "  (" + path->text + ")");
    if (go) AddEnemiesDefault(go);
}

bool WavesEditorController::AddEnemiesDefault(gw::ObjectRef go) {
    auto* w = go ? go->getComponent<waves>() : nullptr;
    if (!w || !Number_Enemies || !type || !path) {
        gw::Log::error("wave editor: AddEnemiesDefault needs a wave entry and the three input fields");
        return false;
    }
    const std::optional<int> parsed = editor_text::parseInt(Number_Enemies->text);
    if (!parsed || *parsed > kMaxEnemies) {
        complain("The enemy count \"" + Number_Enemies->text + "\" is not a whole number up to " +
                 std::to_string(kMaxEnemies) + ".");
        return false;
    }
    const size_t count = size_t(std::max(0, *parsed));
    w->enemyList.assign(count, type->text);
    w->speedList.assign(count, kDefaultSpeed);
    w->lifeList.assign(count, kDefaultLife);
    w->pathList.assign(count, path->text);
    return true;
}

void WavesEditorController::Clear() {
    for (const gw::ObjectRef& row : engine().findGameObjectsWithTag(names::kEnemyTag)) destroy(row);
    if (gw::ObjectRef holder = find(names::kWavesPrefab))
        for (gw::GameObject* entry : holder->transform.children()) destroy(entry->ref());
    if (!wavesY) wavesY = find(names::kWavesY);
    if (wavesY) wavesY->transform.setPosition(firstEntryAt);
    index = 0;
}

gw::ObjectRef WavesEditorController::addWave(const wave_set::Wave& wave) {
    std::string label = std::to_string(wave.enemyList.size()) + " enemies";
    if (!wave.enemyList.empty() &&
        std::all_of(wave.enemyList.begin(), wave.enemyList.end(),
                    [&](const std::string& k) { return k == wave.enemyList[0]; }) &&
        std::all_of(wave.pathList.begin(), wave.pathList.end(),
                    [&](const std::string& r) { return r == wave.pathList[0]; }))
        label = std::to_string(wave.enemyList.size()) + " x " + wave.enemyList[0] + "  (" + wave.pathList[0] + ")";
    gw::ObjectRef go = newEntry(label);
    if (auto* w = go ? go->getComponent<waves>() : nullptr) {
        w->delay = wave.delay;
        w->enemyList = wave.enemyList;
        w->speedList = wave.speedList;
        w->lifeList = wave.lifeList;
        w->pathList = wave.pathList;
    }
    return go;
}

void WavesEditorController::moveCamera(float dy) {
    gw::Camera* cam = engine().mainCamera();
    if (!cam) {
        gw::Log::error("errr");
        return;
    }
    const gw::Vec3 p = cam->transform().position();
    cam->transform().setPosition({p.x, p.y + dy, p.z});
}

void WavesEditorController::MoveCameraUp() { moveCamera(kScrollStep); }
void WavesEditorController::MoveCameraDown() { moveCamera(-kScrollStep); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::WavesEditorController, GW_FIELDS(Number_Enemies, type, path),
             GW_METHODS(Add, MoveCameraUp, MoveCameraDown))
