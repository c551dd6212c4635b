/*
 * Shows one enemy of a wave in the detail fields when its row is pressed. The row holds no enemy
 * data: it knows its wave's number and carries its position as its object name, both set by
 * waves::show. A press looks up the wave entry by name and reads that position from its lists.
 */
#include "editor/enemyContent.h"

#include "core/master.h"
#include "core/waves.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "editor/WavesEditorController.h"
#include "editor/editor_choices.h"
#include "editor/editor_text.h"

namespace Quorlin {

void enemyContent::Start() { findFields(); }

// Each field is looked up on its own, and one that is missing stays null and is logged.
void enemyContent::findFields() {
    wavesIndex_ = editor_text::field(*this, "WaveIndex");
    index = editor_text::field(*this, "Index");
    name = editor_text::field(*this, "Name");
    speed = editor_text::field(*this, "Speed");
    life = editor_text::field(*this, "Life");
    path = editor_text::field(*this, "Path_");
}

void enemyContent::OnMouseDown() {
    master::ClickEffect(object(), *this);
    // Must match the name WavesEditorController::newEntry gives its entries.
    const std::string waveName = "wave" + std::to_string(wavesindex);
    gw::ObjectRef entry = find(waveName);
    const waves* wave = entry ? entry->getComponent<waves>() : nullptr;
    const std::optional<int> i = editor_text::parseInt(gameObject().name());
    // The row's number must index every list of its wave; the lists are parallel but come from data.
    if (!wave || !i || *i < 0 || size_t(*i) >= wave->enemyList.size() || size_t(*i) >= wave->speedList.size() ||
        size_t(*i) >= wave->lifeList.size() || size_t(*i) >= wave->pathList.size()) {
        gw::Log::error("wave editor: row \"" + gameObject().name() + "\" has no enemy in \"" + waveName + "\"");
        return;
    }
    // The conversion is sound because i was checked above to be neither negative nor past the end
    // of a list.
    const size_t k = size_t(*i);
    // Searches again if some field was not found earlier; those still missing are skipped one by
    // one below.
    if (!wavesIndex_ || !index || !name || !speed || !life || !path) findFields();
    if (wavesIndex_) wavesIndex_->text = std::to_string(wavesindex);
    if (index) index->text = gameObject().name();
    // Names as the player reads them; the numbers are the wave's own.
    WavesEditorController* editor = WavesEditorController::of(engine());
    // Without an editor, or for a kind it does not offer, the raw id is shown instead of the
    // card's name.
    const editor_choices::Kind* kind = editor ? editor_choices::find(editor->kinds(), wave->enemyList[k]) : nullptr;
    if (name) name->text = kind ? kind->name : wave->enemyList[k];
    if (speed) speed->text = editor_text::formatFloat(wave->speedList[k]);
    if (life) life->text = std::to_string(wave->lifeList[k]);
    if (path) path->text = editor_choices::roadName(wave->pathList[k]);
    if (editor) editor->say("");
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::enemyContent, GW_FIELDS(wavesindex), GW_NO_METHODS)
