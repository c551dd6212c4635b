#pragma once
#include <string>

#include "platform/component.h"

namespace Quorlin {

/// A short text (a "+10" where a kill pays) that rises and fades, then removes itself.
class Rising_Text final : public gw::Component {
public:
    float speed = 0.8f;     // world units a second, upwards
    float lifetime = 1.0f;  // seconds until it is gone

    /// Creates "HUD/CoinText" at `at` showing `text`.
    static void spawn(gw::Engine& engine, const std::string& text, gw::Vec3 at);
    void onDestroy();

private:
    void Start() override;
    void Update() override;
    float age_ = 0.0f;
};

}  // namespace Quorlin
