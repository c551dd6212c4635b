#pragma once
#include "platform/controls.h"

namespace Quorlin {

/// One enemy row of the wave editor; pressing it shows that enemy in the detail fields.
class enemyContent final : public gw::Component {
public:
    int wavesindex = 0;  // the number of the wave the row belongs to

private:
    void Start() override;
    void OnMouseDown() override;
    void findFields();

    gw::Ref<gw::InputField> wavesIndex_, index, name, speed, life, path;
};

}  // namespace Quorlin
