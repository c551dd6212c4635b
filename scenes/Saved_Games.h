#pragma once
// Keeps a level in play across a close or a kill: at every wave launch the level's state is
// written to the per-user folder (level/saved_game.h), again when the game loses the screen, quits
// or leaves the level, and it is dropped when the level is won or lost. "Continue" on the main
// menus opens the saved level, and at its first frame the level is rebuilt as it was at that
// launch: money, lives, towers with their upgrades and rally flags, traps and the knight post in
// place, every enemy on its road with its life and slowing, the random generator's state, and the
// wave launched again. A level opened from the wave editor (with composed waves) is not saved.
//
// It is a part of the engine rather than an object of the scene, so that a level's objects and
// its dump are the same whether saves are used or not.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace Quorlin {

class Saved_Games final : public gw::System {
public:
    explicit Saved_Games(gw::Engine& engine);
    ~Saved_Games() override;
    Saved_Games(const Saved_Games&) = delete;
    Saved_Games& operator=(const Saved_Games&) = delete;

    static Saved_Games* of(gw::Engine& engine) { return engine.system<Saved_Games>(); }

    /// The save the menus offer: read and checked when a menu opens (one that cannot be resumed
    /// was set aside then); null when there is none.
    const nlohmann::json* offered() const { return offered_ ? &*offered_ : nullptr; }
    /// "Level 2, wave 4 of 7" for the offered save; empty without one.
    std::string offeredTitle() const;
    /// Opens the offered save's level; it is rebuilt at its first frame. False without one.
    bool resume();
    /// Deletes the offered save (the player starts another game afresh).
    void dropOffered();

    /// The level's state now, as a save holds it (tests compare it with the level).
    nlohmann::json capture();

    void sceneLoaded(gw::Engine& engine) override;
    void sceneUnloading(gw::Engine& engine) override;
    void processInput(gw::Engine& engine) override;
    void render(gw::Engine& engine) override;

    /// From the level's event channel: a wave was launched; the level was won or lost.
    void waveLaunched();
    void levelEnded();

private:
    void keep();  // writes the last launch's save again, unless the level is over
    void restore(const nlohmann::json& save);
    void finishRestore();

    gw::Engine& engine_;
    bool inLevel_ = false;     // the scene is a level whose state is saved
    bool over_ = false;        // the level was won or lost: its save is gone
    bool launched_ = false;    // a wave was launched in this frame: save at its end
    bool restoring_ = false;   // the relaunch of a resumed wave is not a new launch
    double levelStart_ = 0.0;  // game time at the level's start
    std::optional<nlohmann::json> last_;     // the state at the last launch, as written
    std::optional<nlohmann::json> offered_;  // the save the menu offers
    std::optional<nlohmann::json> resume_;   // to rebuild at the next level's first frame
    int restoreStep_ = 0;                    // 1: rebuild at the next frame; 2: then finish
};

}  // namespace Quorlin
