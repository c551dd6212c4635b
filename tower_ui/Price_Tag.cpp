/*
 * Keeps a price label in step with the button above it on every frame. Update asks the level
 * controller for the button's price, or for the refund of the tower two levels above the button,
 * then copies the button's visibility and alpha onto the tag's own sprite and text.
 */
#include "tower_ui/Price_Tag.h"

#include <string>

#include "level/Master_Instance.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace Quorlin {

void Price_Tag::Start() {
    masterPoint = gw::Ref<Master_Instance>(names::onInstancePoint<Master_Instance>(*this));
}

void Price_Tag::Update() {
    gw::GameObject* button = transform().parent();
    const auto* face = button ? button->getComponent<gw::SpriteRenderer>() : nullptr;
    int amount = 0;
    if (masterPoint && button) {
        if (refund) {
            gw::GameObject* ui = button->transform.parent();
            gw::GameObject* tower = ui ? ui->transform.parent() : nullptr;
            amount = tower ? masterPoint->sellRefund(tower->ref()) : 0;
        } else {
            amount = masterPoint->getPrice(button->ref());
        }
    }
    // A missing button or level controller leaves the amount at 0, which hides the tag just as a
    // free button does.
    const bool shown = face && face->enabled() && amount != 0;
    const float alpha = face ? face->color.a : 1.0f;
    if (auto* tag = gameObject().getComponent<gw::SpriteRenderer>()) {
        tag->setEnabled(shown);
        tag->color.a = alpha;
    }
    if (auto* label = gameObject().getComponent<gw::Text>()) {
        label->setEnabled(shown);
        label->color.a = alpha;
        // A refund of 40 reads "+40", a price of 40 reads "40".
        const std::string text = (refund ? "+" : "") + std::to_string(amount);
        if (label->text != text) label->text = text;
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Price_Tag, GW_FIELDS(refund), GW_NO_METHODS)
