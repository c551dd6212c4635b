#pragma once
// Helper operations shared by the level's components: child lookup, layers, depth, the
// dimmed look of unaffordable buttons, the press effect and the progress bar.
#include <string_view>

#include "platform/component.h"
#include "platform/routine.h"

namespace Quorlin {

/// Class-level helpers; none of them keeps state of its own.
class master {
public:
    /// The last direct child of `from` named `name`, or an empty handle.
    static gw::ObjectRef getChildFrom(std::string_view name, gw::ObjectRef from);
    /// Puts `go` (not its children) on the layer `name`; an unknown layer leaves it as it is.
    static void setLayer(std::string_view name, gw::ObjectRef go);
    /// (vec.x, vec.y, vec.y + increment): the depth rule, lower on screen is nearer.
    static gw::Vec3 setThisZ(gw::Vec3 vec, float increment);
    /// Dims `go`'s sprite to alpha 0.5, the mark of a choice that cannot be afforded.
    static void isHide(gw::ObjectRef go);
    /// Shrinks `go` at once and restores it 0.1 s later in a routine hosted by `instance`.
    static void ClickEffect(gw::ObjectRef go, gw::Component& instance);
    /// Creates a progress bar named "ProgressBar" of `time_` seconds over the child "opened"
    /// of `parent_` and makes it a child of `parent_`.
    static void Instantiate_Progressbar(float time_, gw::ObjectRef parent_);

    // The tower interface (core/master_interface.cpp). Transforms are passed as their objects.
    /// Opens "Interface/" + `interfacename` as the child "Interface" of `parent_`, at the x and y
    /// of `pos` and depth y - 3, closing any other; nothing while the exit panel is shown.
    static void showInterface(std::string_view interfacename, gw::ObjectRef parent_, gw::ObjectRef pos);
    /// Closes the open "Interface" and gives its owner back its click area (and hides its range).
    static void other_Interfaces_off(gw::Engine& engine);
    /// True while the end-of-level overlay "UI_Exit" is shown: the field then takes no input.
    static bool exitPanelShown(gw::Engine& engine);
    /// Shows (true) or removes (false) the hand cursor "hand"; nothing while the exit panel is shown.
    static void showHand(gw::Engine& engine, bool value);
    /// Removes `tower` and puts a construction site where it was built.
    static void sellTower(gw::ObjectRef tower);
    /// Creates the construction site "CP" from "CP/CP" 0.1 below `pos` (x and depth kept).
    static void Instantiate_CP(gw::ObjectRef pos);

private:
    static gw::Routine ReturnEffect(gw::ObjectRef go);
};

}  // namespace Quorlin
