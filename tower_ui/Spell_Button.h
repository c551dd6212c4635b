#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// The spell's button beside the small-post button: a tap (press and release on it) brings up
/// the aiming cursor "SpellCursor"; the next tap on the field casts the spell there (a tap on
/// the button again, on anything pressable, or Escape puts it away). After a cast the
/// button waits `cooldown` seconds of game time, dimmed, with the seconds left on its label.
class Spell_Button final : public gw::Component {
public:
    float cooldown = 45.0f;             // seconds between two casts; upgrades shorten it
    float remaining = 0.0f;             // seconds until the next cast; 0: ready
    int casts = 0;                      // spells cast in this level
    std::string spell = "Spell/FireRain";
    std::string cursor = "Cursor/spell";
    gw::Ref<gw::Text> label;            // shows the seconds left

    bool ready() const { return remaining <= 0.0f; }
    /// The cursor was released over the field at `at`: the spell falls there.
    void castAt(gw::Vec3 at);
    void cancelAim();

private:
    void Start() override;
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;
    void OnMouseDown() override;
    void OnMouseUpAsButton() override;
    void showState();

    bool mouseover = false;
    bool aimingAtPress = false;  // the press on the button found the circle up: it puts it away
    int shown = -1;  // the seconds the label shows
};

}  // namespace Quorlin
