#pragma once
#include "platform/component.h"
#include "platform/sprite.h"

namespace Quorlin {

/// Start button of the main menu: shows `StartClicked` while held; on release it fades the
/// screen after 0.5 s and 2 s later opens the first level: "Example_Scene" for a button named
/// "Start", "Phone_Example_Scene" for one named "StartPhone", nothing for any other name.
class Go_MiniGame final : public gw::Component {
public:
    gw::SpritePath StartClicked;  // the look while pressed

    void Exit();
    void CrossfadeDelayed();
    void ExitDelayed();

private:
    void Start() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void show(const gw::SpritePath& look);
    const char* level() const;  // the scene this button opens, or null

    gw::SpritePath auxClicked;  // the button's own look, taken at creation
};

}  // namespace Quorlin
