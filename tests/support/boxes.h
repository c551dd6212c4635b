#pragma once
// World-space boxes of what a test measures on screen: colliders, and every control a press can
// reach, for tests that check that controls and plates keep clear of each other and the picture.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

namespace support {

/// An axis-aligned box in world units.
struct Box {
    float x0, y0, x1, y1;
};

inline std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

/// The boxes share some area (touching edges do not count).
inline bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

/// The world box around a box or circle collider (its object's scale and the offset applied).
inline Box colliderBox(const gw::Collider2D& c) {
    const gw::GameObject& go = c.gameObject();
    const gw::Vec3 p = go.transform.position(), s = go.transform.lossyScale();
    float hx = 0, hy = 0;
    if (const auto* b = dynamic_cast<const gw::BoxCollider2D*>(&c))
        hx = b->size.x * std::fabs(s.x) / 2, hy = b->size.y * std::fabs(s.y) / 2;
    else if (const auto* r = dynamic_cast<const gw::CircleCollider2D*>(&c))
        hx = hy = r->radius * std::max(std::fabs(s.x), std::fabs(s.y));
    const float x = p.x + c.offset.x * s.x, y = p.y + c.offset.y * s.y;
    return {x - hx, y - hy, x + hx, y + hy};
}

/// A control a press can reach, by its object's name.
struct Pressable {
    std::string name;
    Box box;
};

/// Every enabled collider of a shown object (active, under no disabled canvas, not being
/// removed), except on "Ignore Raycast", which presses pass through.
inline std::vector<Pressable> pressables(const gw::Engine& engine) {
    std::vector<Pressable> out;
    for (const gw::ObjectRef& o : engine.allObjects()) {
        if (!o->activeInHierarchy() || o->destroying() || gw::hiddenByCanvas(*o)) continue;
        if (engine.layerName(o->layer()) == "Ignore Raycast") continue;
        for (gw::Collider2D* c : o->getComponents<gw::Collider2D>())
            if (c->enabled()) out.push_back({o->name(), colliderBox(*c)});
    }
    return out;
}

/// Fails for every control that leaves the 16:9 picture (19.2 x 10.8 units around the origin) and
/// every two whose boxes overlap, naming them.
inline void expectInsideThePictureAndApart(const std::vector<Pressable>& controls) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const Box& a = controls[i].box;
        EXPECT_TRUE(a.x0 >= -9.6f && a.x1 <= 9.6f && a.y0 >= -5.4f && a.y1 <= 5.4f)
            << controls[i].name << " leaves the picture";
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(a, controls[j].box)) << controls[i].name << " overlaps " << controls[j].name;
    }
}

}  // namespace support
