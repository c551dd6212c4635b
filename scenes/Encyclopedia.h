#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// The encyclopedia (scene "Encyclopedia"): an entry per tower, tower upgrade, star upgrade,
/// enemy kind and the spell, with the texts and numbers of their cards. An enemy kind shows only
/// once it has been met in a level (kept with the progress). A tap on an entry shows its page.
class Encyclopedia final : public gw::Component {
public:
    struct Entry {
        std::string key;    // "AT", "Fire", "AT.range", "enemy2", "spell"
        std::string group;  // "Towers", "Upgrades", "Star upgrades", "Enemies", "Spell"
        std::string title, body;
        std::string icon;   // a sprite path
        bool known = true;  // false: an enemy not met yet
    };
    /// Every entry in the order shown.
    static std::vector<Entry> entries(gw::Engine& engine);

    std::string entryTemplate = "Encyclopedia/Entry";
    gw::Vec3 origin{-8.2f, 2.6f, -1.0f};  // the first entry's centre
    int columns = 6;
    float step = 1.65f;
    gw::Ref<gw::Text> pageTitle;
    gw::Ref<gw::Text> pageBody;
    int shown = -1;    // the entry on the page
    int made = 0;      // entries made

    void show(int index);

private:
    void Start() override;

    std::vector<Entry> list;
};

/// An entry's button in the encyclopedia.
class Encyclopedia_Entry final : public gw::Component {
public:
    int index = 0;
    bool known = true;

private:
    void OnMouseUpAsButton() override;
};

}  // namespace Quorlin
