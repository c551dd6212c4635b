/*
 * Keeps a running tally from level events and turns it into text once, when the level ends. Start
 * subscribes the handlers and notes the starting time; LevelEnded leads to finish, which sets the
 * ended flag that stops further counting. The stored best result is only read here, to choose the
 * closing line.
 */
#include "hud/Battle_Record.h"

#include <cmath>

#include "core/label_int.h"
#include "core/level_events.h"
#include "core/names.h"
#include "level/difficulty.h"
#include "level/progress.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/reflect.h"
#include "platform/settings.h"

namespace Quorlin {

// Rounds to whole seconds before splitting, so 59.6 becomes 60 and shows as "1:00", never "0:60".
// Negative times show as "0:00".
std::string Battle_Record::clock(float seconds) {
    const long s = std::lround(std::fmax(0.0f, seconds));
    const long sec = s % 60;
    return std::to_string(s / 60) + (sec < 10 ? ":0" : ":") + std::to_string(sec);
}

void Battle_Record::Start() {
    startedAt = time().time();
    gw::Events& ev = engine().events();
    ev.subscribe<events::EnemyKilled>(*this, [this](const events::EnemyKilled& e) {
        if (ended) return;
        ++stopped;
        coinsEarned += e.reward;
    });
    ev.subscribe<events::LifeLost>(*this, [this](const events::LifeLost&) {
        if (!ended) ++letThrough;
    });
    ev.subscribe<events::NoLivesLeft>(*this, [this](const events::NoLivesLeft&) {
        if (!ended) ++letThrough;
    });
    ev.subscribe<events::TowerBuilt>(*this, [this](const events::TowerBuilt& e) {
        if (ended) return;
        ++towersBuilt;
        coinsSpent += e.price;
    });
    ev.subscribe<events::TowerUpgraded>(*this, [this](const events::TowerUpgraded& e) {
        if (!ended) coinsSpent += e.price;
    });
    // A refund counts as earned and leaves the spending alone: a tower bought for 100 and sold for
    // 60 shows 100 spent and 60 earned.
    ev.subscribe<events::TowerSold>(*this, [this](const events::TowerSold& e) {
        if (!ended) coinsEarned += e.refund;
    });
    ev.subscribe<events::LevelEnded>(*this, [this](const events::LevelEnded& e) { finish(e.won); });
}

void Battle_Record::finish(bool hasWon) {
    // The first LevelEnded decides the result; a later one can't change the outcome or the time.
    if (ended) return;
    ended = true;
    won = hasWon;
    seconds = float(time().time() - startedAt);
    // The outcome and time above are kept even when there is no label to write on.
    if (!label) return;
    std::string t = "Enemies stopped " + std::to_string(stopped) + ", let through " + std::to_string(letThrough) +
                    "\nCoins earned " + std::to_string(coinsEarned) + ", spent " + std::to_string(coinsSpent) +
                    "\nTowers built " + std::to_string(towersBuilt) + ", time " + clock(seconds);
    if (level > 0) {
        const difficulty::Rules rules = difficulty::current(engine());
        const progress::Result best = progress::bestResult(engine().settings(), level, rules.id);
        int lives = 0;
        // Lives come from the text of the HUD's label; a missing label or one that doesn't parse
        // counts as 0.
        if (const auto* l = names::componentOn<gw::Text>(*this, names::kLife)) lives = parseLabelInt(l->text).value_or(0);
        // Negative lives in the stored result mean no win yet, so a first win is a new best
        // whatever its lives or time.
        const bool beaten = won && (best.lives < 0 || progress::better({lives, seconds}, best));
        if (beaten) {
            t += "\n" + rules.name + ": a new best (" + std::to_string(lives) + " lives)";
        } else if (best.lives >= 0) {
            t += "\n" + rules.name + " best: " + std::to_string(best.lives) + " lives, " + clock(best.seconds);
        } else {
            t += "\n" + rules.name + ": not won yet";
        }
    }
    label->text = t;
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Battle_Record,
             GW_FIELDS(level, stopped, letThrough, coinsEarned, coinsSpent, towersBuilt, seconds, ended, won, label),
             GW_NO_METHODS)
