/*
 * Asks the shared pool for a small flame at its own position in every Update. The pool is looked
 * up once at the start; with none found, or all flames burning, that frame adds nothing.
 */
#include "towers/ranged/MT_AddFire.h"

#include "core/names.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "towers/ranged/Fire_Pooling.h"

namespace Quorlin {

namespace {
constexpr float kFlameScale = 0.06f;
}

void MT_AddFire::Start() { firelist = gw::Ref<Fire_Pooling>(names::onInstancePoint<Fire_Pooling>(*this)); }

void MT_AddFire::Update() { CreateFire(); }

void MT_AddFire::CreateFire() { Fire_Pooling::placeFlame(firelist.get(), transform().position(), kFlameScale); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::MT_AddFire, GW_NO_FIELDS, GW_METHODS(CreateFire))
