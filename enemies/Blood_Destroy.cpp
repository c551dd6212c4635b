/*
 * Destroys the splash one second after Start and, until then, moves it under the environment
 * object.
 */
#include "enemies/Blood_Destroy.h"

#include "core/names.h"
#include "platform/reflect.h"

namespace Quorlin {

void Blood_Destroy::Start() { schedule("onDestroy", 1.0f); }

void Blood_Destroy::Update() {
    // Looked up every frame, so an environment that appears later still counts.
    const gw::ObjectRef environment = find(names::kEnvironment);
    if (environment && transform().parent() != environment.get()) transform().setParent(environment, true);
}

void Blood_Destroy::onDestroy() { destroy(object()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Blood_Destroy, GW_NO_FIELDS, GW_METHODS(onDestroy))
