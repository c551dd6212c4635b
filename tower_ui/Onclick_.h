#pragma once
#include <string_view>

#include "platform/component.h"
#include "platform/sprite.h"

namespace Quorlin {

class Master_Instance;

/// The rally-flag button of a knight tower's interface: released after a press, it closes the
/// interface and hands the pointer to the placement circle "circle" under the tower.
class Onclick_ final : public gw::Component {
public:
    gw::SpritePath clicked;  // the pressed look

    void showCircle();
    /// Closes the interface unless a button took the press or the circle is out (delayed call).
    void mouseDownDelay();
    /// The last child named `name` of the tower (the button's grandparent).
    gw::ObjectRef getBrother(std::string_view name) const;
    gw::ObjectRef getChildFrom(std::string_view name, gw::ObjectRef from) const;
    /// This button's own hand cursor, at the fixed depth -0.5.
    void showHand(bool value);
    void setLayer();

private:
    void Start() override;
    void Update() override;
    void OnMouseOver() override;
    void OnMouseExit() override;
    gw::ObjectRef tower() const;

    gw::SpritePath aux;
    bool mouseover = false;
    gw::Ref<Master_Instance> master;
};

}  // namespace Quorlin
