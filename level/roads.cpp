#include "level/roads.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/names.h"
#include "platform/engine.h"

namespace Quorlin::roads {

namespace {
gw::Vec2 closestOnSegment(gw::Vec2 a, gw::Vec2 b, gw::Vec2 p) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return {a.x + dx * t, a.y + dy * t};
}
float dist2(gw::Vec2 a, gw::Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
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

bool nearest(const std::vector<std::vector<gw::Vec2>>& roads, gw::Vec2 from, gw::Vec2& at) {
    bool found = false;
    float best = 0;
    for (const auto& line : roads)
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const gw::Vec2 q = closestOnSegment(line[i], line[i + 1], from);
            if (!found || dist2(q, from) < best) found = true, best = dist2(q, from), at = q;
        }
    return found;
}

bool onRoad(const std::vector<std::vector<gw::Vec2>>& roads, gw::Vec2 p) {
    gw::Vec2 at;
    return nearest(roads, p, at) && dist2(at, p) <= kHalfWidth * kHalfWidth;
}

}  // namespace Quorlin::roads
