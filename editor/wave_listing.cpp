// The wave editor's side of a wave definition: listing its enemies as rows of the editor and
// showing its delay and number when the wave is pressed. Levels never list their waves, so this
// lives with the editor rather than with the definition in core/waves.h.
#include "core/master.h"
#include "core/names.h"
#include "core/waves.h"
#include "editor/editor_text.h"
#include "editor/WavesEditorController.h"
#include "editor/editor_choices.h"
#include "editor/enemyContent.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace Quorlin {

namespace {
// The editor's own spacing when there is one, else the desktop's.
float rowsTop(gw::Engine& e) {
    const WavesEditorController* editor = WavesEditorController::of(e);
    return editor ? editor->rowsTop : 2.5f;
}
float rowStep(gw::Engine& e) {
    const WavesEditorController* editor = WavesEditorController::of(e);
    return editor ? editor->rowStep : 0.5f;
}
}  // namespace

void waves::Resetlist() {
    for (const gw::ObjectRef& row : engine().findGameObjectsWithTag(names::kEnemyTag)) destroy(row);
    if (!enemyY) enemyY = find(names::kEnemyY);
    if (!enemyY) return;
    const gw::Vec3 p = enemyY->transform.position();
    enemyY->transform.setPosition({p.x, rowsTop(engine()), p.z});
}

void waves::show() {
    if (!enemyY) enemyY = find(names::kEnemyY);
    if (!enemyY) {
        gw::Log::error("wave editor: no row anchor \"enemyY\" in the scene; the enemies of wave " +
                       std::to_string(index) + " are not listed");
        return;
    }
    WavesEditorController* editor = WavesEditorController::of(engine());
    const float step = rowStep(engine());
    for (size_t i = 0; i < enemyList.size(); ++i) {
        const gw::Vec3 at = enemyY->transform.position();
        gw::ObjectRef row = instantiate(names::tpl::kWaveEditorEnemy, at);
        if (!row) return;  // the engine has logged why
        row->setName(std::to_string(i));
        enemyY->transform.setPosition({at.x, at.y - step, at.z});
        if (auto* content = row->getComponent<enemyContent>()) content->wavesindex = index;
        if (gw::ObjectRef label = master::getChildFrom(names::kLabel, row))
            if (auto* text = label->getComponent<gw::Text>()) {
                const editor_choices::Kind* k = editor ? editor_choices::find(editor->kinds(), enemyList[i]) : nullptr;
                text->text = std::to_string(i) + "   " + (k ? k->name : enemyList[i]);
            }
    }
}

void waves::OnMouseDown() {
    master::ClickEffect(object(), *this);
    Resetlist();
    editor_text::setField(*this, "waveDelay", std::to_string(delay));
    editor_text::setField(*this, "WaveIndex", std::to_string(index));
    show();
    if (WavesEditorController* editor = WavesEditorController::of(engine())) editor->waveChosen(index);
}

}  // namespace Quorlin
