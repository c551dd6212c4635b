#include "towers/ranged/Fire.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace Quorlin {

void Fire::OnEnable() { schedule("Destroy", engine().platform() == gw::Platform::Android ? 0.3f : 1.0f); }

// A flame that went out keeps no pending end: lit again, it burns its full time.
void Fire::OnDisable() { cancel("Destroy"); }

void Fire::Destroy() { gameObject().setActive(false); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Fire, GW_NO_FIELDS, GW_METHODS(Destroy))
