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

    // The wave editor's listing of this wave's enemies (editor/wave_listing.cpp).
    /// Removes the rows listed before (tag "Respawn") and puts "enemyY" back at y = 2.5.
    void Resetlist();
    /// Creates one row "WaveEditor/Enemy" per enemy, going down from "enemyY".
    void show();

private:
    void Start() override;
    void OnMouseDown() override;

    gw::ObjectRef enemyY;  // the row anchor of the wave editor; absent in levels
};

}  // namespace Quorlin
