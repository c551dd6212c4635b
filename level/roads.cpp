/*
 * Rebuilds the roads from the names of scene objects and answers distance questions about them.
 * all gathers each road's waypoints into a line of points; nearest tries every segment of those
 * lines through closestOnSegment and keeps the closest result, and onRoad compares that distance
 * with half the road's width. Distances stay squared, which spares the square root and keeps their
 * order.
 */
#include "level/roads.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/names.h"
#include "platform/engine.h"

namespace Quorlin::roads {

namespace {
float dist2(gw::Vec2 a, gw::Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
gw::Vec2 along(gw::Vec2 a, gw::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

/// The point of segment a-b nearest p that lies outside `k`; false when the whole segment is inside.
bool closestOnSegment(gw::Vec2 a, gw::Vec2 b, gw::Vec2 p, roads::KeepOut k, gw::Vec2& at) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // Projects p onto the line and clamps to the segment; two equal waypoints give length 0, and t
    // = 0 avoids dividing by it.
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    at = along(a, b, t);
    if (k.radius <= 0 || dist2(at, k.centre) >= k.radius * k.radius) return true;
    if (len2 <= 0) return false;
    // The part of the segment inside the disk is [t0, t1]; the nearest allowed point is one of its
    // ends, whichever lies on the segment and nearer p.
    const float fx = a.x - k.centre.x, fy = a.y - k.centre.y;
    const float half = (fx * dx + fy * dy) / len2;
    const float disc = half * half - (fx * fx + fy * fy - k.radius * k.radius) / len2;
    // For a = (0, 0), b = (10, 0), a disk of radius 2 round (5, 0) and p = (4, 1), half is -0.5
    // and root 0.2, so the ends lie at 0.3 and 0.7 and (3, 0) wins. Rounding can push disc just
    // below 0, hence the max.
    const float root = std::sqrt(std::max(disc, 0.0f));
    bool found = false;
    for (const float e : {-half - root, -half + root})
        if (e >= 0 && e <= 1) {
            const gw::Vec2 q = along(a, b, e);
            if (!found || dist2(q, p) < dist2(at, p)) at = q;
            found = true;
        }
    return found;
}
}  // namespace

std::vector<std::vector<gw::Vec2>> all(const gw::Engine& engine) {
    const std::string end = names::kRoadEndSuffix;
    std::set<std::string> names;
    for (const gw::ObjectRef& o : engine.allObjects()) {
        if (!o) continue;
        const std::string& n = o->name();
        if (n.size() > end.size() && n.compare(n.size() - end.size(), end.size(), end) == 0) {
            const std::string road = n.substr(0, n.size() - end.size());
            if (engine.find(road + "0")) names.insert(road);
        }
    }
    std::vector<std::vector<gw::Vec2>> out;
    for (const std::string& road : names) {
        std::vector<gw::Vec2> line;
        // A gap in the numbers ends the road: with 0, 1 and 3 present, the line goes from 1
        // straight to the end point.
        for (int i = 0;; ++i) {
            const gw::ObjectRef p = engine.find(road + std::to_string(i));
            if (!p) break;
            line.push_back(p->transform.position().xy());
        }
        if (const gw::ObjectRef e = engine.find(road + end)) line.push_back(e->transform.position().xy());
        out.push_back(std::move(line));
    }
    return out;
}

bool nearest(const std::vector<std::vector<gw::Vec2>>& roads, gw::Vec2 from, gw::Vec2& at, KeepOut keepOut) {
    bool found = false;
    float best = 0;
    for (const auto& line : roads)
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            gw::Vec2 q;
            if (!closestOnSegment(line[i], line[i + 1], from, keepOut, q)) continue;
            // `at` is written only here, so it keeps the caller's value when nothing is found.
            if (!found || dist2(q, from) < best) found = true, best = dist2(q, from), at = q;
        }
    return found;
}

bool onRoad(const std::vector<std::vector<gw::Vec2>>& roads, gw::Vec2 p) {
    gw::Vec2 at;
    return nearest(roads, p, at) && dist2(at, p) <= kHalfWidth * kHalfWidth;
}

}  // namespace Quorlin::roads
