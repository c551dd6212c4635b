#pragma once
#include "platform/component.h"

namespace Quorlin {

/// The main menu's life: the title "Title" bobs (3 s at its place, 3 s a little lower) and the
/// start hint "pressStart" blinks once a second.
class MainMenu_Controller final : public gw::Component {
public:
    void MoveTitle();
    void setPress();

private:
    void Start() override;
    void Update() override;

    gw::ObjectRef title;
    gw::ObjectRef pressStart;
    gw::Vec3 firstpos{};    // the title's place at creation
    bool move = false;      // a move of the title is scheduled
    bool auxmove = false;   // the next move lowers the title (else puts it back)
    bool auxpress = false;  // a blink of the hint is scheduled
};

}  // namespace Quorlin
