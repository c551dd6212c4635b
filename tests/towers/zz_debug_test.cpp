#include <gtest/gtest.h>
#include <cstdio>
#include "tests/towers/towers_fixture.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/Parabolic_shot_Controller.h"
#include "platform/physics.h"
TEST(Debug, Arrows) {
    support::TestScene scene("/tmp/gw/towers/data");
    ASSERT_EQ(scene.load("Example_Scene"), "");
    scene.step();
    gw::ObjectRef t = scene.instantiate("AT/AT0", {-3.1f, 0.3f, 0}); t->setName("AT0");
    gw::ObjectRef e = towers_test::spawnEnemy(scene, "enemy1", {-3.9f, -1.0f, 0}, 8);
    for (int i = 0; i < 150; ++i) {
        scene.step();
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o->name() == "Arrow") {
                auto* rb = o->getComponent<gw::Rigidbody2D>();
                std::printf("f%d arrow %.2f %.2f v %.2f %.2f kin %d col %d\n", i, o->transform.position().x, o->transform.position().y, rb->velocity().x, rb->velocity().y, rb->isKinematic(), o->getComponent<gw::Collider2D>()->enabled());
            }
    }
    std::printf("life %d\n", e->getComponent<Quorlin::Enemies_Controller>()->life);
}
