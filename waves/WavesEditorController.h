#pragma once
#include "platform/controls.h"

namespace Quorlin {

/// The wave editor panel: adds waves built from its three input fields and scrolls the view.
class WavesEditorController final : public gw::Component {
public:
    gw::Ref<gw::InputField> Number_Enemies;  // how many enemies the next wave gets
    gw::Ref<gw::InputField> type;            // their kind, a template name under "Enemies/"
    gw::Ref<gw::InputField> path;            // the road they all walk

    /// Most enemies one wave may get; a larger count is refused (it would flood the list).
    static constexpr int kMaxEnemies = 100;

    /// Appends the wave "wave" + index under "wavesPrefab", built from the input fields.
    void Add();
    /// Fills the wave definition of the entry `go` from the input fields; false when the
    /// count field does not hold a whole number from 0 to kMaxEnemies (logged, nothing changed).
    bool AddEnemiesDefault(gw::ObjectRef go);
    void MoveCameraUp();
    void MoveCameraDown();

private:
    void Start() override;
    void moveCamera(float dy);

    gw::ObjectRef wavesY;  // the next entry goes here
    int index = 0;         // the number of the next entry
};

}  // namespace Quorlin
