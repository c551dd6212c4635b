#pragma once
#include <string>
#include <vector>

#include "editor/editor_choices.h"
#include "platform/controls.h"
#include "waves/wave_set.h"

namespace Quorlin {

/// The wave editor panel: adds waves of a count typed into its field, of a kind and on a road
/// chosen from what exists (the enemy templates, the roads of the chosen map), removes and clears
/// them, and scrolls the view. Every action replaces the message line with what it did.
class WavesEditorController final : public gw::Component {
public:
    gw::Ref<gw::InputField> Number_Enemies;  // how many enemies the next wave gets
    gw::Ref<gw::Text> kindLabel;             // shows the chosen kind ("Raider")
    gw::Ref<gw::Text> roadLabel;             // shows the chosen road ("Road 1")
    // The list's spacing, set per scene (the phone's entries are taller, to be pressed by touch).
    float entryStep = 0.5f;   // wave entries stack downwards by this much
    float rowStep = 0.5f;     // and enemy rows by this much
    float rowsTop = 2.5f;     // where the first row of a listing goes
    float scrollStep = 0.5f;  // how far one scroll moves the view

    /// Most enemies one wave may get: what the three-digit count field can hold.
    static constexpr int kMaxEnemies = int(wave_set::kMaxEnemies);
    static constexpr int kMaxWaves = int(wave_set::kMaxWaves);

    /// The editor of the scene, or null.
    static WavesEditorController* of(gw::Engine& engine);

    /// Appends the wave "wave" + index under "wavesPrefab", built from the count field and the
    /// chosen kind and road.
    void Add();
    /// Fills the wave definition of the entry `go` from the count field and the chosen kind and
    /// road; false when the count field does not hold a whole number from 0 to kMaxEnemies or
    /// nothing can be chosen (said on the message line, nothing changed).
    bool AddEnemiesDefault(gw::ObjectRef go);
    void NextKind();
    void NextRoad();
    /// Removes the wave pressed last; the waves after it move up and are numbered again.
    void RemoveWave();
    /// Removes every wave (the control); says so.
    void ClearWaves();
    void MoveCameraUp();
    void MoveCameraDown();
    /// Removes every wave entry and listed row, and starts the list again at its first place.
    void Clear();
    /// Appends an entry holding `w` as it is (a loaded wave), as Add places and names entries.
    gw::ObjectRef addWave(const wave_set::Wave& w);

    /// The kinds offered, and the roads of the chosen map.
    const std::vector<editor_choices::Kind>& kinds();
    std::vector<std::string> roads() const;
    const std::string& chosenKind();  // empty when there is none
    std::string chosenRoad() const;   // empty when there is none
    /// Chooses a kind or road by its id; false (nothing changed) when it is not offered.
    bool chooseKind(const std::string& id);
    bool chooseRoad(const std::string& road);
    /// The map changed: the road chosen stays when the new map has it, else its first road.
    void mapChanged();
    /// A wave entry was pressed: it is the one RemoveWave takes.
    void waveChosen(int waveIndex);
    int chosenWave() const { return selected; }

    /// Shows `text` on the message line in place of what it said (errors are logged too).
    void say(const std::string& text, bool error = false);

private:
    void Start() override;
    void moveCamera(float dy);
    void showChoices();
    /// Creates the next entry at "wavesY" (named, numbered, labelled) under "wavesPrefab".
    gw::ObjectRef newEntry(const std::string& label);
    /// "5 x Raider, Road 1" for a wave of one kind on one road, else "7 enemies".
    std::string describe(const std::vector<std::string>& enemies, const std::vector<std::string>& roads);
    std::vector<wave_set::Wave> composedWaves() const;

    gw::ObjectRef wavesY;     // the next entry goes here
    gw::Vec3 firstEntryAt{};  // where "wavesY" stood at creation
    int index = 0;            // the number of the next entry
    int selected = -1;        // the wave pressed last, -1: none
    size_t kind = 0;          // into kinds()
    std::string road;         // the chosen road of the chosen map
    std::vector<editor_choices::Kind> kinds_;
    bool kindsRead_ = false;
};

}  // namespace Quorlin
