#pragma once
// Pairing of enemies in range with free knights, shared by the knight tower and the small post.
#include <span>
#include <string>
#include <vector>

#include "platform/object.h"

namespace Quorlin::knight_pairing {

/// Sends the holder's knight `name` at `target` if it is free; false when it is missing or busy.
bool engage(gw::ObjectRef holder, const std::string& name, gw::ObjectRef target);
/// The first of the holder's knights (by `names`, in order) that takes on `target`, or empty.
gw::ObjectRef freeKnightFor(gw::ObjectRef holder, std::span<const char* const> names, gw::ObjectRef target);
/// Pairs every enemy of the list that is not fighting yet with a free knight, in list order.
void pairEnemies(const std::vector<gw::ObjectRef>& enemies, gw::ObjectRef holder,
                 std::span<const char* const> names);

}  // namespace Quorlin::knight_pairing
