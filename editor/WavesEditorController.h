#pragma once
#include "platform/controls.h"
#include "waves/wave_set.h"

namespace Quorlin {

/// The wave editor panel: adds waves built from its three input fields and scrolls the view.
class WavesEditorController final : public gw::Component {
public:
    gw::Ref<gw::InputField> Number_Enemies;  // how many enemies the next wave gets
    gw::Ref<gw::InputField> type;            // their kind, a template name under "Enemies/"
    gw::Ref<gw::InputField> path;            // the road they all walk

    /// Most enemies one wave may get: what the three-digit count field can hold.
    static constexpr int kMaxEnemies = int(wave_set::kMaxEnemies);

    /// Appends the wave "wave" + index under "wavesPrefab", built from the input fields.
    void Add();
    /// Fills the wave definition of the entry `go` from the input fields; false when the
    /// count field does not hold a whole number from 0 to kMaxEnemies (logged, nothing changed).
    bool AddEnemiesDefault(gw::ObjectRef go);
    void MoveCameraUp();
    void MoveCameraDown();
    /// Removes every wave entry and listed row, and starts the list again at its first place.
    void Clear();
    /// Appends an entry holding `w` as it is (a loaded wave), as Add places and names entries.
    gw::ObjectRef addWave(const wave_set::Wave& w);

private:
    void Start() override;
    void moveCamera(float dy);
    /// Creates the next entry at "wavesY" (named, numbered, labelled) under "wavesPrefab".
    gw::ObjectRef newEntry(const std::string& label);
    /// Shows `text` on the label "EditorMessage" (when the scene has one) and logs it as an error.
    void complain(const std::string& text);

    gw::ObjectRef wavesY;  // the next entry goes here
    gw::Vec3 firstEntryAt{};  // where "wavesY" stood at creation
    int index = 0;         // the number of the next entry
};

}  // namespace Quorlin
