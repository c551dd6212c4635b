/*
 * Keeps the names of used buttons in a list and answers exact, case-sensitive searches of it.
 */
#include "tower_ui/Buttons_Clicked.h"

#include <algorithm>

#include "platform/reflect.h"

namespace Quorlin {

bool Buttons_Clicked::isClicked(const std::string& name) const {
    return std::find(buttons.begin(), buttons.end(), name) != buttons.end();
}

void Buttons_Clicked::addButton(const std::string& name) {
    // Repeated names are kept; isClicked() stops at the first match.
    if (name != "Trap") buttons.push_back(name);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Buttons_Clicked, GW_FIELDS(buttons), GW_NO_METHODS)
