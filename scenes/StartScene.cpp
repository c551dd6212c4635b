#include "scenes/StartScene.h"

#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/social.h"

namespace Quorlin {

// Awake runs as the scene's objects are created, before any of them is set up.
void StartScene::Awake() { gw::social::init(); }

void StartScene::Start() { engine().loadScene(1); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::StartScene, GW_NO_FIELDS, GW_NO_METHODS)
