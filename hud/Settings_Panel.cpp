/*
 * Steps the music and effects volumes, toggles mute and shows the results as captions. Each of
 * those button handlers changes the audio object first and then calls changed, which rounds,
 * stores and redraws. The canvas's enabled flag is the only record of being open, so a panel
 * without a canvas counts as closed.
 */
#include "hud/Settings_Panel.h"

#include <cmath>
#include <string>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

namespace {
// Rounds to the nearest percent where a plain cast would cut down: 0.296 reads "30%", not "29%".
std::string percent(float v) { return std::to_string(int(std::lround(v * 100.0f))) + "%"; }
}  // namespace

void Settings_Panel::Start() {
    refresh();
    Close();
}

void Settings_Panel::Update() {
    // In a menu Escape closes the panel; in a paused level the pause menu decides.
    if (!time().paused && isOpen() && input().getKeyDown("Escape")) Close();
}

void Settings_Panel::Open() {
    // Captions are written nowhere else, so values altered while the panel was closed are picked
    // up here.
    refresh();
    if (auto* canvas = gameObject().getComponent<gw::Canvas>()) canvas->setEnabled(true);
}

void Settings_Panel::Close() {
    if (auto* canvas = gameObject().getComponent<gw::Canvas>()) canvas->setEnabled(false);
}

bool Settings_Panel::isOpen() const {
    const auto* canvas = gameObject().getComponent<gw::Canvas>();
    return canvas && canvas->enabled();
}

void Settings_Panel::MusicDown() {
    if (gw::Audio* a = gw::audioOf(engine())) a->setMusicVolume(a->musicVolume() - step);
    changed();
}
void Settings_Panel::MusicUp() {
    if (gw::Audio* a = gw::audioOf(engine())) a->setMusicVolume(a->musicVolume() + step);
    changed();
}
void Settings_Panel::EffectsDown() {
    if (gw::Audio* a = gw::audioOf(engine())) a->setEffectsVolume(a->effectsVolume() - step);
    changed();
}
void Settings_Panel::EffectsUp() {
    if (gw::Audio* a = gw::audioOf(engine())) a->setEffectsVolume(a->effectsVolume() + step);
    changed();
}
void Settings_Panel::ToggleMute() {
    if (gw::Audio* a = gw::audioOf(engine())) a->setMuted(!a->muted());
    changed();
}

void Settings_Panel::changed() {
    // Steps of a tenth stay on round percents even after many presses.
    if (gw::Audio* a = gw::audioOf(engine())) {
        // In floats 0.7 - 0.1 comes out just under 0.6; rounding to hundredths stops such errors
        // adding up. It also swallows tiny steps: 0.5 + 0.004 goes back to 0.5.
        a->setMusicVolume(std::round(a->musicVolume() * 100.0f) / 100.0f);
        a->setEffectsVolume(std::round(a->effectsVolume() * 100.0f) / 100.0f);
        if (!a->saveSettings())
            gw::Log::warning("the sound settings could not be stored; they last until the game ends");
    }
    refresh();
}

// Without an audio object both volumes show a dash; captions that are not set are skipped.
void Settings_Panel::refresh() {
    const gw::Audio* a = gw::audioOf(engine());
    if (musicValue) musicValue->text = a ? percent(a->musicVolume()) : "-";
    if (effectsValue) effectsValue->text = a ? percent(a->effectsVolume()) : "-";
    if (muteCaption) muteCaption->text = a && a->muted() ? "Sound: off" : "Sound: on";
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Settings_Panel, GW_FIELDS(step, musicValue, effectsValue, muteCaption),
             GW_METHODS(Open, Close, MusicDown, MusicUp, EffectsDown, EffectsUp, ToggleMute))
