#pragma once
// What happens in a level, announced on the engine's event channel (engine().events()): enemies,
// the wave playback and the towers publish these, and whoever cares (the cards, the "+N" text,
// the level controller's money, a save, a battle record) subscribes, so the features never call
// the HUD and the HUD never reaches into the features.
#include <string>

#include "platform/math.h"

namespace Quorlin::events {

/// An enemy of kind `type` ("enemy1") has been set up on the field.
struct EnemyAppeared {
    std::string type;
};

/// An enemy died; `reward` coins are paid for it (0: none), where it stood.
struct EnemyKilled {
    std::string type;
    int reward = 0;
    gw::Vec3 at{};
};

/// An enemy reached the end of its road and took a life; `livesLeft` remain.
struct LifeLost {
    std::string type;
    int livesLeft = 0;
};

/// An enemy reached the end of its road with no life left: the level is lost.
struct NoLivesLeft {};

/// The playback launched its `number`-th wave (counting from 1) of `waves`.
struct WaveLaunched {
    int number = 0;
    int waves = 0;
};

/// Every enemy of the wave at `entry` of the level's wave list has been created.
struct WaveSpawned {
    int entry = 0;
};

/// A tower of `kind` ("AT", "MT", "KT") was built for `price` coins at `at`.
struct TowerBuilt {
    std::string kind;
    int price = 0;
    gw::Vec3 at{};
};

/// A tower bought the upgrade `upgrade` (its button's name) for `price` coins.
struct TowerUpgraded {
    std::string kind;
    std::string upgrade;
    int price = 0;
};

/// A tower was sold back for `refund` coins.
struct TowerSold {
    std::string kind;
    int refund = 0;
};

/// The level is over: won, or lost.
struct LevelEnded {
    bool won = false;
};

}  // namespace Quorlin::events
