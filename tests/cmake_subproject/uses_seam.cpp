// Compiled by the subproject test: the seam and a game header, included as game code does.
#include "core/master.h"
#include "platform/engine.h"
#include "platform/physics.h"

int main() {
    gw::Engine engine(gw::EngineConfig::inMemory());
    engine.addSystem<gw::Physics2D>(engine);
    engine.createObject("Instance_Point");
    engine.step(0.02f);
    return engine.objectCount() == 1 ? 0 : 1;
}
