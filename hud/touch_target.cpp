/*
 * Turns a minimum touch size in millimetres into world units and reports scene colliders that fall
 * short of it. The size goes from millimetres to pixels to world units under the scene's camera,
 * and undersized compares each pressable collider with the result. A registration at the end of
 * the file hands the scene check to the platform's data checks.
 */
#include "hud/touch_target.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/data_check.h"
#include "platform/loader.h"
#include "platform/physics.h"

namespace Quorlin::touch_target {

float pixelsPerInch() {
    // Pixels along the diagonal over its inches: sqrt(2340² + 1080²) is about 2577, and 2577 / 6.1
    // gives about 422.5.
    const float w = float(kLongSidePixels), h = float(kShortSidePixels);
    return std::sqrt(w * w + h * h) / kDiagonalInches;
}

float minPixels() { return kMinMillimetres / 25.4f * pixelsPerInch(); }

float minWorldUnits(float orthographicSize) {
    // The letterbox keeps 16:9: on a wider screen the picture has the screen's full height.
    const float aspect = float(kLongSidePixels) / float(kShortSidePixels);
    // 2340 / 1080 is 2.17, wider than 16:9, so r is 1.22 and gets capped at 1. On a narrower
    // screen r < 1 shrinks the height to what the full width allows.
    const float r = aspect / (16.0f / 9.0f);
    const float pictureHeight = float(kShortSidePixels) * (r < 1.0f ? r : 1.0f);
    // The picture's height shows 2 * orthographicSize units: 149.7 * 10.8 / 1080 = 1.497 for a
    // size of 5.4.
    return minPixels() * (2.0f * orthographicSize) / pictureHeight;
}

float narrowestWidth(const gw::GameObject& go, const gw::Component& collider) {
    const gw::Vec3 s = go.transform.lossyScale();
    // Mirrored objects have negative scales, hence the absolute values.
    if (const auto* box = dynamic_cast<const gw::BoxCollider2D*>(&collider))
        return std::min(std::abs(box->size.x * s.x), std::abs(box->size.y * s.y));
    if (const auto* circle = dynamic_cast<const gw::CircleCollider2D*>(&collider))
        return 2.0f * circle->radius * std::max(std::abs(s.x), std::abs(s.y));
    // Other collider shapes measure 0, so undersized reports them as too small.
    return 0.0f;
}

std::vector<std::string> undersized(const std::vector<gw::GameObject*>& roots, float orthographicSize) {
    std::vector<std::string> out;
    const float rule = minWorldUnits(orthographicSize);
    for (gw::GameObject* root : roots)
        for (gw::GameObject* g : root->hierarchy()) {
            if (g->engine().layerName(g->layer()) == "Ignore Raycast") continue;
            for (const auto& c : g->components()) {
                const auto* collider = dynamic_cast<const gw::Collider2D*>(c.get());
                if (!collider || collider->isTrigger) continue;
                const float w = narrowestWidth(*g, *collider);
                // The tolerance lets a control built exactly to the rule pass despite float
                // rounding.
                if (w + 1e-4f >= rule) continue;
                char line[64];
                std::snprintf(line, sizeof line, ": %.2f < %.2f", double(w), double(rule));
                out.push_back(g->path() + line);
            }
        }
    return out;
}

void checkPhoneScene(const std::string& file, const std::vector<gw::GameObject*>& roots,
                     std::vector<std::string>& errors) {
    // rfind with position 0 matches only at the start, so this is a prefix test.
    if (file.rfind("scenes/Phone_", 0) != 0 && file != "scenes/MainMenuPhone.json") return;
    // Used when the scene has no camera; with several, the last one visited decides.
    float size = 5.4f;
    for (gw::GameObject* root : roots)
        for (gw::GameObject* g : root->hierarchy())
            if (const auto* cam = g->getComponent<gw::Camera>()) size = cam->orthographicSize;
    for (const std::string& line : undersized(roots, size))
        errors.push_back(file + ": " + line + " world units: a control pressed on a phone must be at least " +
                         "9 mm across (hud/touch_target.h)");
}

}  // namespace Quorlin::touch_target

namespace {
const bool kPhoneCheckAdded = (gw::addDataCheck(Quorlin::touch_target::checkPhoneScene), true);
}  // namespace
