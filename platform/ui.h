#pragma once
// User-interface data: text labels and canvases (drawn by the drawing system).
#include <string>

#include "platform/component.h"

namespace gw {

/// A text label standing in the world at its object's position.
class Text final : public Component {
public:
    std::string text;
    float fontSize = 0.4f;            // line height in world units
    Color color{1, 1, 1, 1};
    std::string alignment = "center";  // "left", "center" or "right" of the object's x
    std::string font;                  // empty: the default font (DejaVu Sans)
    bool bold = false;
    Color outline{0, 0, 0, 0};         // alpha 0: no outline
    int sortingOrder = 100;
};

/// Groups interface objects: disabling the canvas hides everything under it and makes
/// their colliders ignore the pointer.
class Canvas final : public Component {
public:
    int sortingOrder = 0;
};

/// True when some ancestor (or the object itself) carries a disabled Canvas.
bool hiddenByCanvas(const GameObject& go);

/// Scene data on a panel (an end panel, a pause menu): while it is shown (active, no disabled
/// Canvas on it or above it) it takes every press: the pointer reaches only colliders under it,
/// however near the viewer anything else stands. Of several shown, the one under the canvas
/// with the highest sortingOrder wins (then the one shown last).
class Modal final : public Component {
private:
    void OnEnable() override;
    void OnDisable() override;
};

/// The shown Modal panel on top in `engine`, or null when none is shown.
const GameObject* shownModal(const Engine& engine);

}  // namespace gw
