#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

namespace Quorlin {

/// One wave: parallel lists with one entry per enemy, in creation order.
class waves final : public gw::Component {
public:
    int index = 0;                       // the wave's number, set by the wave editor
    std::vector<std::string> enemyList;  // enemy type = template name under "Enemies/"
    std::vector<float> speedList;        // world units per second
    std::vector<int> lifeList;
    std::vector<std::string> pathList;  // road names
    int delay = 20;                     // seconds to wait before this wave starts
};

}  // namespace Quorlin
