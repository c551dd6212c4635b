#pragma once
#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// The sound settings: music volume, effects volume and mute, shown on this object's canvas
/// (from a menu's Settings button or the pause menu). Every change is heard at once and
/// stored in the per-user settings. Sits on an object that runs while paused. Escape closes it.
class Settings_Panel final : public gw::Component {
public:
    float step = 0.1f;               // one press of - or + moves a volume this much
    gw::Ref<gw::Text> musicValue;    // shows the music volume in percent
    gw::Ref<gw::Text> effectsValue;  // shows the effects volume in percent
    gw::Ref<gw::Text> muteCaption;   // "Sound: on" / "Sound: off"

    void Open();
    void Close();
    bool isOpen() const;
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void ToggleMute();

private:
    void Start() override;
    void Update() override;
    void changed();
    void refresh();
};

}  // namespace Quorlin
