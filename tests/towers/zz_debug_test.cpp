/*
 * Places one MT0 in a running scene, presses Jump, then follows objects named Magic for 3000 steps
 * and tallies how they ended. Only the scene load is asserted; the result is the printed table.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include "tests/towers/towers_fixture.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"
#include "towers/ranged/MT_Bullet.h"
#include "platform/physics.h"
TEST(Debug, Bolts) {
    support::TestScene scene("/tmp/gw/towers/data");
    ASSERT_EQ(scene.load("Example_Scene"), "");
    scene.step();
    gw::ObjectRef t = scene.instantiate("MT/MT0", {1.3f, 0.3f, 0}); t->setName("MT0");
    scene.step();
    gw::InputEvent j; j.kind = gw::InputEvent::Kind::ButtonDown; j.name = "Jump"; scene.input().inject(j);
    scene.step();
    std::map<uint32_t, gw::ObjectRef> bolts;
    std::map<std::string,int> ends;
    int created = 0;
    for (int i = 0; i < 3000; ++i) {
        // remember where each bolt is
        std::map<uint32_t, std::pair<gw::Vec3, std::string>> where;
        // Taken before the step, because a bolt destroyed during it can no longer be asked for its
        // position or target.
        for (auto& [k, b] : bolts) if (b) where[k] = {b->transform.position(), b->getComponent<Quorlin::MT_Bullet>()->target ? "alive" : "dead"};
        scene.step();
        // The key joins the target's last state with the names of colliders within 0.15 of the
        // bolt's last position.
        for (auto& [k, b] : bolts) if (!b && where.count(k)) {
            std::string what = where[k].second;
            for (auto* c : scene.physics().overlapCircleAll(where[k].first.xy(), 0.15f)) what += " " + c->gameObject().name();
            ends[what]++;
        }
        // Without this, a new bolt given a dead one's index would go uncounted.
        for (auto it = bolts.begin(); it != bolts.end();) it = it->second ? std::next(it) : bolts.erase(it);
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o->name() == "Magic" && !bolts.count(o.index())) { bolts[o.index()] = o; ++created; }
    }
    std::printf("created %d\n", created);
    for (auto& [k, v] : ends) std::printf("%4d %s\n", v, k.c_str());
}
