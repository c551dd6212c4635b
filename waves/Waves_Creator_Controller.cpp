/*
 * Runs a level's waves as a small state machine stepped once per frame. Start reads the delays and
 * points wavesIndex at the last wave; Update schedules Wave_Creator for one wave at a time, and
 * Wave_Creator launches it and steps the index down, which lets Update schedule the next. Once the
 * index is negative and the field is clear, or the end flag is raised by an event, Update
 * schedules FinishScene, which shows the end panel and publishes the result. resumeFrom and
 * launchNextWaveNow enter the same path early by cancelling the pending call and running
 * Wave_Creator directly.
 */
#include "waves/Waves_Creator_Controller.h"

#include <algorithm>
#include <string>

#include "level/Master_Instance.h"
#include "core/fade.h"
#include "core/master.h"
#include "core/level_events.h"
#include "core/names.h"
#include "core/sounds.h"
#include "core/waves.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

// The holder takes entry 0, so callers subtract one from the size to count waves and add one to a
// wave index to find its entry: wave 0 is entry 1.
std::vector<gw::ObjectRef> Waves_Creator_Controller::waveList() const {
    std::vector<gw::ObjectRef> list;
    if (!customWavePrefab) return list;
    for (gw::GameObject* go : customWavePrefab->hierarchy())
        if (go->activeInHierarchy()) list.push_back(go->ref());
    return list;
}

void Waves_Creator_Controller::Awake() {
    // An enemy arriving with no life left ends the level played by this level's playback.
    engine().events().subscribe<events::NoLivesLeft>(*this, [this](const events::NoLivesLeft&) {
        // Only raises the flag; Update then schedules FinishScene, which tells a loss from a win
        // by the lives label.
        if (gameObject().name() == names::kInstancePoint) end = true;
    });
}

void Waves_Creator_Controller::Start() {
    const std::vector<gw::ObjectRef> list = waveList();
    if (list.empty())
        gw::Log::error("Waves_Creator_Controller on \"" + gameObject().path() +
                       "\": no wave holder; no wave is played");
    // With four entries n is 3: the delays of entries 1 to 3 go to slots 0 to 2, and playback
    // begins at index 2.
    const int n = list.empty() ? 0 : int(list.size()) - 1;
    wavesIndex = n;
    delayBetweenWaves.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        if (const auto* w = list[size_t(i) + 1]->getComponent<Quorlin::waves>()) {
            delayBetweenWaves[size_t(i)] = w->delay;
        } else {
            gw::Log::error("wave list entry " + std::to_string(i + 1) + " (\"" + list[size_t(i) + 1]->path() +
                           "\") carries no wave; it waits 0 s and creates nothing");
        }
    }
    masterPoint = gw::Ref<Master_Instance>(names::onInstancePoint<Master_Instance>(*this));
    waves = gw::Ref<gw::Text>(names::componentOn<gw::Text>(*this, names::kWaves));
    if (waves) waves->text = std::to_string(n) + "/" + std::to_string(n);
    wavesIndex = n - 1;
}

void Waves_Creator_Controller::Update() {
    const auto* level = gameObject().getComponent<Master_Instance>();
    if (!level || !level->Finish) {
        if (input().getButtonDown("Jump")) StartPlaying();
        // auxplaying keeps this block from running again on the following frames; Wave_Creator
        // clears it, so one launch is pending at a time.
        if (playing && wavesIndex >= 0 && !auxplaying) {
            auxplaying = true;
            const int t = delayBetweenWaves[size_t(wavesIndex)];
            // Delays are whole seconds, so a value below 1 means no wait: no bar is made and the
            // launch is scheduled with 0 seconds.
            if (t >= 1) {
                master::Instantiate_Progressbar(float(t), object());
                if (gw::ObjectRef bar = master::getChildFrom(names::kProgressBar, object()))
                    bar->transform.setLocalScale({2.0f, 2.0f, 1.0f});
            }
            schedule("Wave_Creator", t > 0 ? float(t) : 0.0f);
            nextLaunchAt = time().time() + double(t > 0 ? t : 0);
        }
        if (wavesIndex < 0) playing = false;
    }
    // The field counts as clear only once the last wave has put out all its enemies too.
    const bool stillComing = level && level->waveCount > 0 && !level->Finish;
    if (wavesIndex < 0 && !playing && !end && !stillComing && engine().countWithTag(names::kEnemyTag) == 0) end = true;
    // sw stops a second schedule on later frames. FinishScene clears it when it finds enemies
    // left, and since end stays true the next Update tries again.
    if (end && !sw) {
        sw = true;
        schedule("FinishScene", 3.0f);
    }
}

void Waves_Creator_Controller::StartPlaying() {
    if (gw::ObjectRef hint = find(names::kPressSpace)) destroy(hint);
    playing = true;
}

void Waves_Creator_Controller::Wave_Creator() {
    auxplaying = false;
    nextLaunchAt = -1.0;
    if (wavesIndex < 0) return;
    const std::vector<gw::ObjectRef> list = waveList();
    if (masterPoint) masterPoint->createWave(list, wavesIndex + 1);
    gw::playSound(engine(), sound::WaveHorn);
    const int n = list.empty() ? 0 : int(list.size()) - 1;
    // The label is written before the decrement and the event after it. With three waves the first
    // launch has index 2: the label shows 2/3, the waves still to come, and the event carries 3 -
    // 1 - 1 = 1, the waves launched so far.
    if (waves) waves->text = std::to_string(wavesIndex) + "/" + std::to_string(n);
    --wavesIndex;
    engine().events().publish(events::WaveLaunched{n - 1 - wavesIndex, n});
}

void Waves_Creator_Controller::resumeFrom(int index) {
    // waveTotal is 0 until Start has filled the delays, so a call made before Start does nothing.
    if (index < 0 || index >= waveTotal()) return;
    if (gw::ObjectRef hint = find(names::kPressSpace)) destroy(hint);
    playing = true;
    // A launch left pending would still fire and send out the following wave ahead of its own
    // delay.
    cancel("Wave_Creator");
    if (gw::ObjectRef bar = master::getChildFrom(names::kProgressBar, object())) destroy(bar);
    wavesIndex = index;
    Wave_Creator();
}

gw::ObjectRef Waves_Creator_Controller::nextWave() const {
    if (wavesIndex < 0) return {};
    const std::vector<gw::ObjectRef> list = waveList();
    return size_t(wavesIndex) + 1 < list.size() ? list[size_t(wavesIndex) + 1] : gw::ObjectRef();
}

double Waves_Creator_Controller::secondsToNextWave() const {
    if (!auxplaying || nextLaunchAt < 0.0 || !isScheduled("Wave_Creator")) return -1.0;
    // A launch that is due but has not run yet gives 0 rather than a negative number, so
    // launchNextWaveNow still accepts it.
    return std::max(0.0, nextLaunchAt - time().time());
}

double Waves_Creator_Controller::launchNextWaveNow() {
    // Read first, because Wave_Creator resets nextLaunchAt.
    const double skipped = secondsToNextWave();
    if (skipped < 0.0) return -1.0;
    cancel("Wave_Creator");
    if (gw::ObjectRef bar = master::getChildFrom(names::kProgressBar, object())) destroy(bar);
    Wave_Creator();
    return skipped;
}

void Waves_Creator_Controller::FinishScene() {
    const auto* lives = names::componentOn<gw::Text>(*this, names::kLife);
    const bool livesGone = lives && lives->text == "0";
    // Enemies hold back the end only while lives remain; after a loss the ones left are destroyed
    // below.
    if (engine().countWithTag(names::kEnemyTag) > 0 && !livesGone) {
        sw = false;
        return;
    }
    if (masterPoint) {
        masterPoint->wavePlaying = false;
        masterPoint->waveCount = 0;
        masterPoint->Finish = true;
    }
    if (auto* panel = names::componentOn<gw::Canvas>(*this, names::kUIExit)) {
        panel->setEnabled(true);
    } else {
        gw::Log::error("no \"UI_Exit\" with a Canvas in the scene; the end of the level is not shown");
    }
    for (const gw::ObjectRef& enemy : engine().findGameObjectsWithTag(names::kEnemyTag)) destroy(enemy);
    engine().events().publish(events::LevelEnded{!livesGone});
}

// Leaving takes three steps: half a second of delay, a fade that is given ExitDelayed by name,
// then the engine's quit.
void Waves_Creator_Controller::Exit() { schedule("CrossfadeDelayed", 0.5f); }

void Waves_Creator_Controller::CrossfadeDelayed() {
    gw::Log::info("clicked");
    fade::outThen(*this, "ExitDelayed", "");
}

void Waves_Creator_Controller::ExitDelayed() { engine().quit(); }

}  // namespace Quorlin

// Wave_Creator, FinishScene, CrossfadeDelayed and ExitDelayed are also named as strings in the
// calls above, so a rename has to change both places.
GW_COMPONENT(Quorlin::Waves_Creator_Controller, GW_FIELDS(customWavePrefab, end),
             GW_METHODS(StartPlaying, Wave_Creator, FinishScene, Exit, CrossfadeDelayed, ExitDelayed))
