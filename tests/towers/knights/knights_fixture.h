#pragma once
// Helpers for the knight tests: a knight under a bare owner with its flag point, and a knight
// tower built from its template.
#include <string>

#include "platform/animator.h"
#include "tests/towers/towers_fixture.h"
#include "towers/knights/KT_Controller.h"
#include "towers/knights/Knights_Controller.h"

namespace knights_test {

class Knights : public towers_test::Field {
protected:
    /// "Knight1" from "Kt/Knight" at `at` under an owner whose flag has the point "Knight1p" at
    /// `spot`, given `life` as a tower gives it.
    gw::ObjectRef knight(gw::Vec3 at, gw::Vec3 spot, int life = 20) {
        gw::ObjectRef owner = scene.spawn("Owner", {0, 0, 0});
        flag = scene.spawn("flag", {0, 0, 0}, owner);
        scene.spawn("Knight1p", spot, flag);
        gw::ObjectRef k = scene.instantiate("Kt/Knight", at);
        k->transform.setParent(owner, true);
        k->setName("Knight1");
        ctl(k)->flag = flag;
        ctl(k)->life = life;
        return k;
    }
    static Quorlin::Knights_Controller* ctl(gw::ObjectRef k) {
        return k ? k->getComponent<Quorlin::Knights_Controller>() : nullptr;
    }
    static float bar(gw::ObjectRef k) { return k->findChild("Lifebar")->transform.localScale().x; }
    static bool walking(gw::ObjectRef k) { return k->getComponent<gw::Animator>()->GetBool("walk"); }
    gw::ObjectRef flag;
};

}  // namespace knights_test
