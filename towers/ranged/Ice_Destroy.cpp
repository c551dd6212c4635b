/*
 * Schedules its object's removal at the start, so a changed lifetime must be set before then.
 */
#include "towers/ranged/Ice_Destroy.h"

#include "platform/reflect.h"

namespace Quorlin {

void Ice_Destroy::Start() { schedule("onDestroy", lifetime); }

void Ice_Destroy::onDestroy() { destroy(object()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Ice_Destroy, GW_FIELDS(lifetime), GW_METHODS(onDestroy))
