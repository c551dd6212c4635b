#pragma once
#include <string>

#include "core/names.h"
#include "platform/component.h"

namespace Quorlin {

/// Keeps the wave editor's lists inside their panel: every wave entry under `holder` and every
/// listed row (tagged `rowTag`) whose place lies outside the band from `bottom` to `top` (in
/// world units above the camera's centre, so the band moves with the scrolled view) is hidden
/// and cannot be pressed, through the Canvas each entry and row carries.
class List_Clip final : public gw::Component {
public:
    gw::ObjectRef holder;                   // the wave entries' holder ("wavesPrefab")
    std::string rowTag = names::kEnemyTag;  // the rows of the listed wave
    float top = 3.35f;
    float bottom = -4.05f;

private:
    void Update() override;
};

}  // namespace Quorlin
