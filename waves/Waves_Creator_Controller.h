#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

class Master_Instance;

/// Wave playback on "Instance_Point": started by "Jump", waits each wave's delay behind a
/// progress bar, launches the waves from the last of the list to the first, counts them down
/// on the label "Waves", and ends the level once all are out and the field is clear, or the
/// lives are gone.
class Waves_Creator_Controller final : public gw::Component {
public:
    gw::ObjectRef customWavePrefab;  // holder of the waves: its children carry `waves`
    bool end = false;                // the level may end; also set by an enemy arriving with no life left

    void StartPlaying();
    void Wave_Creator();
    void FinishScene();
    void Exit();
    void CrossfadeDelayed();
    void ExitDelayed();

    // For the early call of the next wave (Next_Wave); the playback itself does not use them.
    bool started() const { return playing || wavesIndex < int(delayBetweenWaves.size()) - 1; }
    /// Position of the next wave to launch, counted as the playback does; negative when none is left.
    int nextWaveIndex() const { return wavesIndex; }
    /// Waves in the level's list.
    int waveTotal() const { return int(delayBetweenWaves.size()); }
    /// A saved level going on: the playback is started and the wave at `index` (as nextWaveIndex
    /// counted before its launch) is launched now, as its delay had run out then.
    void resumeFrom(int index);
    /// The wave that launches next (its wave component's object), or empty when none is left.
    gw::ObjectRef nextWave() const;
    /// Seconds until the scheduled launch of the next wave; negative when none is scheduled.
    double secondsToNextWave() const;
    /// Launches the scheduled next wave now, as if its delay had run out; returns the seconds
    /// skipped, or a negative number when no launch was scheduled.
    double launchNextWaveNow();

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    /// The holder, then its active descendants depth first: entries 1.. are the waves.
    std::vector<gw::ObjectRef> waveList() const;

    gw::Ref<Master_Instance> masterPoint;
    int wavesIndex = 0;  // next wave to launch; negative once all are launched
    std::vector<int> delayBetweenWaves;
    bool playing = false;
    bool auxplaying = false;     // the launch of the current wave is scheduled
    bool sw = false;             // a FinishScene call is scheduled
    gw::Ref<gw::Text> waves;     // the label "Waves"
    double nextLaunchAt = -1.0;  // game time of the scheduled Wave_Creator; negative: none
};

}  // namespace Quorlin
