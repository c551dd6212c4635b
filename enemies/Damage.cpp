/*
 * Registers the arrow's Damage_ as a field reachable by name.
 */
#include "enemies/Damage.h"

#include "platform/reflect.h"

GW_COMPONENT(Quorlin::Damage, GW_FIELDS(Damage_), GW_NO_METHODS)
