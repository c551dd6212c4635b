#pragma once
// Sound effects and music loops through SDL_mixer.
//
// Contract:
// - What plays is data: data/audio/sounds.json maps each effect name and each music name to a
//   file and a volume (0 to 1):
//     {"effects": {"hit": {"file": "audio/hit.ogg", "volume": 0.8}, ...},
//      "music":   {"level": {"file": "audio/music_level.ogg", "volume": 0.5}, ...}}
// - Every play() of a known effect is counted, whether a device is open, the sound is muted or
//   not; the dump writes the counts as its "sounds" object. An unknown name is logged once.
// - A device is opened only when asked (a window run). Headless and off-screen runs never touch
//   one; a machine without one plays silently after one log line (the sound library's own
//   complaints are silenced), and a window run checks the display before it opens one.
// - Music, effects volume and mute are the player's: read from the per-user settings at start,
//   applied at once when changed, stored by saveSettings().
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/engine.h"

namespace gw {

class Audio final : public System {
public:
    /// Reads the sound table; opens the audio device when `openDevice` is true.
    Audio(Engine& engine, bool openDevice);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Plays the effect once (on a free channel; when none is free it is counted, not heard).
    /// One effect rings at most a few times at once: a further play replaces its oldest voice.
    /// The mix is limited so that it never reaches full scale, however many voices add up.
    void play(std::string_view effect);
    /// Voices of the effect ringing now (0 without a device).
    int voicesOf(std::string_view effect) const;
    /// Loops the music track; asking for the one already playing keeps it going.
    void playMusic(std::string_view track);
    void stopMusic();
    /// The track asked for last (empty: none).
    const std::string& music() const { return track_; }

    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    bool muted() const { return muted_; }
    /// Volumes are clamped to [0, 1] and heard from the next sample on.
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    void setMuted(bool m);
    /// While the game does not have the screen (Input::screenAway) the music is held quiet; it
    /// goes on where it was when the screen is back. Read once a frame, so every scene obeys.
    void processInput(Engine& engine) override;
    bool away() const { return away_; }
    /// Writes the volumes and mute into the per-user settings file.
    bool saveSettings();

    /// Times each effect was played since start, by name (sorted).
    const std::map<std::string, int, std::less<>>& playCounts() const { return counts_; }
    bool hasEffect(std::string_view effect) const;
    bool hasMusic(std::string_view track) const;
    bool deviceOpen() const { return device_; }

    /// Settings keys of the three player values.
    static constexpr const char* kMusicVolumeKey = "audio.musicVolume";
    static constexpr const char* kEffectsVolumeKey = "audio.effectsVolume";
    static constexpr const char* kMutedKey = "audio.muted";

private:
    struct Impl;
    void applyMusicVolume();
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    std::map<std::string, int, std::less<>> counts_;
    std::string track_;
    float musicVolume_ = 0.7f;
    float effectsVolume_ = 0.8f;
    bool muted_ = false;
    bool device_ = false;
    bool away_ = false;
};

/// Plays an effect through the engine's audio; does nothing when the engine has none (tests).
void playSound(Engine& engine, std::string_view effect);
/// The engine's audio, or null.
Audio* audioOf(Engine& engine);

/// Scene data: loops the music `track` from the moment the scene starts.
class Music final : public Component {
public:
    std::string track;  // a name from the "music" table of data/audio/sounds.json

private:
    void Start() override;
};

}  // namespace gw
