#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "waves/wave_set.h"

namespace Quorlin {

class WavesEditorController;

/// The wave editor's play and file controls: chooses the map, plays the composed waves on it
/// in place of its own, and saves or loads the composed waves as a named set in the per-user
/// folder. Every outcome is written to `message` for the player (and errors to the log).
class Wave_Set_Panel final : public gw::Component {
public:
    std::vector<std::string> maps;    // the level scenes "Play" offers (desktop names)
    int map = 0;                      // the chosen one
    gw::Ref<gw::Text> mapLabel;       // shows the chosen map
    gw::Ref<gw::InputField> setName;  // the name a set is saved and loaded under
    gw::Ref<gw::Text> message;        // what the last action did

    void NextMap();
    /// Loads the chosen map (its phone scene on Android) with the composed waves handed to it.
    void Play();
    void Save();
    /// Replaces the composed list with the set of that name; a set that does not pass every
    /// check leaves the list as it was.
    void Load();

    /// The composed waves (the entries of "wavesPrefab", in list order) as a set for the map.
    wave_set::Set composed() const;
    /// What a set read here is checked against: the maps above, the enemy kinds the editor
    /// offers, the roads of each map's scene data.
    wave_set::Checks checks() const;
    /// The chosen map's scene name (empty when there are none), and the roads of a map.
    std::string chosenMap() const;
    const std::vector<std::string>& roadsOf(const std::string& map) const;

private:
    void Start() override;
    void say(const std::string& text, bool error);
    void showMap();
    WavesEditorController* editor() const;
    /// Empty when `set` can be saved and read back; else why not, for the player.
    std::string unsaveable(const wave_set::Set& set, std::string& text) const;

    mutable std::map<std::string, std::vector<std::string>> roads_;  // read once per map
};

}  // namespace Quorlin
