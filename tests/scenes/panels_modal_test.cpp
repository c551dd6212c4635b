// A panel that is up (the end panel won or lost, the pause menu, the settings panel) takes every
// press: on every level, desktop and phone, with the sites empty and with a tower on every site,
// each point of each of its buttons reaches that panel, never a site or a tower in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/support/level.h"
#include "waves/Waves_Creator_Controller.h"

namespace {

// Runs FinishScene by name and steps once, so the end panel is up when the caller looks for it. A
// failed ASSERT returns from this helper only; the test goes on and finds out at its own check for
// a shown panel.
void finish(support::TestScene& scene) {
    auto* playback = scene.find("Instance_Point")->getComponent<Quorlin::Waves_Creator_Controller>();
    ASSERT_TRUE(scene.engine().invoke(*playback, "FinishScene"));
    scene.step();
}

// Looks up object, component type and method by name. Each assertion guards the pointer used right
// after it, and its message names the missing piece.
void invokeOn(support::TestScene& scene, const char* object, const char* type, const char* method) {
    gw::ObjectRef o = scene.find(object);
    ASSERT_TRUE(o) << object;
    gw::Component* c = o->getComponent(type);
    ASSERT_TRUE(c) << type;
    ASSERT_TRUE(scene.engine().invoke(*c, method));
    scene.step();
}

// The name is what the shown modal's object must be called once open has run on a freshly loaded
// level.
struct Panel {
    const char* name;
    std::function<void(support::TestScene&)> open;
};

const Panel kPanels[] = {
    {"UI_Exit", [](support::TestScene& s) { finish(s); }},
    {"UI_Exit", [](support::TestScene& s) {
         // The label must read 0 before finish runs; this is all that sets this entry apart from
         // the one above.
         support::setLabel(s, "Life", "0");
         finish(s);
     }},
    {"PauseMenu", [](support::TestScene& s) { invokeOn(s, "PauseMenu", "Pause_Menu", "Pause"); }},
    {"SettingsPanel", [](support::TestScene& s) {
         // Settings are reached through the pause menu, so Pause comes first. The modal reported
         // afterwards must be SettingsPanel, not the PauseMenu opened before it.
         invokeOn(s, "PauseMenu", "Pause_Menu", "Pause");
         invokeOn(s, "PauseMenu", "Pause_Menu", "OpenSettings");
     }},
};

/// A tower on every construction site (archers, mages and knights in turn).
void buildEverywhere(support::TestScene& scene) {
    const char* kinds[] = {"AT/AT0", "MT/MT0", "KT/KT0"};
    // Moves on only when a site is built on, so the fourth site gets AT/AT0 again.
    int k = 0;
    for (const gw::ObjectRef& o : scene.engine().allObjects())
        if (o && o->name() == "CP" && o->activeInHierarchy()) scene.instantiate(kinds[k++ % 3], o->transform.position());
    scene.step(2);
}

/// Points inside the collider, on a grid over its extent.
std::vector<gw::Vec2> pointsOf(const gw::Collider2D& c) {
    const gw::Vec3 p = c.gameObject().transform.position();
    const gw::Vec3 s = c.gameObject().transform.lossyScale();
    float hx = 0, hy = 0;
    if (const auto* box = dynamic_cast<const gw::BoxCollider2D*>(&c)) {
        // A mirrored object has a negative scale, hence the absolute values: size 2 at scale -1.5
        // gives a half width of 1.5.
        hx = box->size.x * std::abs(s.x) / 2, hy = box->size.y * std::abs(s.y) / 2;
    } else if (const auto* circle = dynamic_cast<const gw::CircleCollider2D*>(&c)) {
        hx = hy = circle->radius * std::max(std::abs(s.x), std::abs(s.y));
    }
    // The offset keeps the sign of the scale, so it flips with a mirrored object: offset 0.5 at
    // scale -2 puts the centre 1 to the left.
    const gw::Vec2 centre{p.x + c.offset.x * s.x, p.y + c.offset.y * s.y};
    std::vector<gw::Vec2> out;
    for (float fx : {-0.9f, -0.5f, 0.0f, 0.5f, 0.9f})
        for (float fy : {-0.8f, 0.0f, 0.8f}) {
            const gw::Vec2 q{centre.x + fx * hx, centre.y + fy * hy};
            // The grid covers a box, so points outside a round collider are dropped. With radius
            // 1, (0.9, 0.8) lies about 1.2 from the centre and goes, while (0.5, 0.8) at about
            // 0.94 stays.
            if (c.overlapPoint(q)) out.push_back(q);
        }
    return out;
}

TEST(PanelsModal, EveryButtonOfEveryPanelTakesItsPressOnEveryLevel) {
    const std::vector<std::string> levels = support::levelScenes();
    // Without levels the loops would run zero times and the test would pass having checked
    // nothing.
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels)
        for (bool towers : {false, true})
            for (const Panel& panel : kPanels) {
                SCOPED_TRACE(level + (towers ? ", towers on every site, " : ", sites empty, ") + panel.name);
                // A new scene for each combination, so no panel or tower carries over from the one
                // before.
                support::TestScene scene(GW_TEST_DATA_DIR, 1, support::isPhone(level) ? gw::Platform::Android
                                                                              : gw::Platform::Desktop);
                ASSERT_EQ(scene.load(level), "");
                scene.step(2);
                if (towers) buildEverywhere(scene);
                panel.open(scene);
                const gw::GameObject* shown = gw::shownModal(scene.engine());
                ASSERT_TRUE(shown);
                EXPECT_EQ(shown->name(), panel.name);
                int buttons = 0;
                for (gw::GameObject* g : const_cast<gw::GameObject*>(shown)->hierarchy()) {
                    if (!g->activeInHierarchy()) continue;
                    for (gw::Collider2D* c : g->getComponents<gw::Collider2D>()) {
                        if (!c->isActiveAndEnabled()) continue;
                        ++buttons;
                        // Only moves the pointer and asks what lies under it. Nothing is pressed,
                        // so no button acts and the panel stays up for the remaining points.
                        for (gw::Vec2 q : pointsOf(*c)) {
                            gw::InputEvent move;
                            move.kind = gw::InputEvent::Kind::PointerMove;
                            move.pos = q;
                            scene.input().inject(move);
                            scene.step();
                            gw::ObjectRef hit = scene.input().hoveredObject();
                            ASSERT_TRUE(hit) << g->path() << " at " << q.x << ", " << q.y;
                            bool inside = false;
                            // The hit may be the panel or anything below it, so the walk goes up
                            // the parents and compares by identity, not by name.
                            for (const gw::GameObject* a = hit.get(); a; a = a->transform.parent())
                                inside |= a == shown;
                            EXPECT_TRUE(inside) << g->path() << " at " << q.x << ", " << q.y << " reaches "
                                                << hit->path();
                        }
                    }
                }
                // A panel without an active collider would otherwise pass unchecked.
                EXPECT_GT(buttons, 0);
            }
}

}  // namespace
