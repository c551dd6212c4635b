#pragma once
// The size rule for controls pressed by touch on phones.
#include <string>
#include <vector>

#include "platform/object.h"

namespace Quorlin::touch_target {

/// Every control a player presses on a phone is at least 9 mm across on the reference phone:
/// a 6.1-inch 1080x2340 screen held in landscape. The 16:9 picture is letterboxed on it as on
/// any screen, so the rule becomes a size in world units for a camera of a given height.
constexpr float kMinMillimetres = 9.0f;
constexpr float kDiagonalInches = 6.1f;
constexpr int kLongSidePixels = 2340;
constexpr int kShortSidePixels = 1080;

/// Pixels per inch of the reference phone (about 422.5).
float pixelsPerInch();
/// The rule in the phone's pixels (about 149.7).
float minPixels();
/// The rule in world units under a camera of half height `orthographicSize`, letterboxed to
/// 16:9 on the phone in landscape (1.497 for the levels' 5.4).
float minWorldUnits(float orthographicSize);

/// The narrowest width of a collider in world units: a box's shorter scaled side, a circle's
/// scaled diameter.
float narrowestWidth(const gw::GameObject& go, const gw::Component& collider);

/// Pressable colliders (solid, not on "Ignore Raycast") under `roots` narrower than the rule,
/// one line each: "HUD/pressSpace: 0.67 < 1.50".
std::vector<std::string> undersized(const std::vector<gw::GameObject*>& roots, float orthographicSize);

/// The --check-data check of the phone's scenes ("MainMenuPhone" and every "Phone_" level): each
/// pressable collider placed in them below the rule is an error naming the file and the object.
/// (Controls a level creates while it runs are checked by the tests.)
void checkPhoneScene(const std::string& file, const std::vector<gw::GameObject*>& roots,
                     std::vector<std::string>& errors);

}  // namespace Quorlin::touch_target
