#pragma once
// The list of enemies in a tower's range, shared by every tower kind: the range zone reports
// enemies in and out, the tower purges the removed ones once a frame before reading the list.
#include <string>
#include <vector>

#include "platform/component.h"

namespace Quorlin {

/// What a range zone calls on its tower. Tower components that keep an enemy list derive
/// from it (the archer and mage towers; the knight tower and the small knight post, which the
/// zone finds by their registered names "KT_Controller" and "MiniKT_Controller").
class Range_Listener {
public:
    virtual ~Range_Listener() = default;
    /// An enemy entered the range: appended to the list.
    virtual void enemyAdd(gw::ObjectRef other) = 0;
    /// An enemy of this name left the range.
    virtual void enemyRemove(const std::string& other) = 0;
};

namespace range_list {

/// Appends `other`; an entry already present is not looked for.
inline void add(std::vector<gw::ObjectRef>& enemies, gw::ObjectRef other) { enemies.push_back(other); }

/// One walk over the list removing the live entries named `name`. The index advances after a
/// removal too, so the entry that moved into the freed place is not looked at in this walk.
void remove(std::vector<gw::ObjectRef>& enemies, const std::string& name);

/// The same single walk, removing removed enemies: of two adjacent removed entries the second
/// goes only on the next call.
void removeNull(std::vector<gw::ObjectRef>& enemies);

}  // namespace range_list
}  // namespace Quorlin
