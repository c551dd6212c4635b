#pragma once
#include <vector>

#include "platform/component.h"

namespace Quorlin {

/// The level's flame pool (on "Instance_Point"): `amount` flames built once at the start and
/// reused. A user takes the first inactive flame, places and activates it; the flame goes out
/// (deactivates) by itself.
class Fire_Pooling final : public gw::Component {
public:
    int amount = 50;                      // pooled flames
    std::vector<gw::ObjectRef> fireList;  // the pool; its order never changes after the start

    /// Takes the first inactive flame of `pool`, gives it the uniform `scale`, moves it to `at`
    /// and activates it; false (nothing placed) when every flame burns or there is no pool.
    static bool placeFlame(const Fire_Pooling* pool, gw::Vec3 at, float scale);

private:
    void Start() override;

    gw::ObjectRef fire;  // the model flame: shown once at the pool's place, not in the list
};

}  // namespace Quorlin
