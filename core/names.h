#pragma once
// The scene vocabulary the code looks up, in one place: a misspelt name is a compile error
// rather than an object that is never found. Data files use the same texts.
#include "platform/component.h"
#include "platform/object.h"

namespace Quorlin::names {

// Objects of the level found by name.
inline constexpr char kInstancePoint[] = "Instance_Point";  // carries the level's controllers
inline constexpr char kHand[] = "hand";                     // the hand cursor while it is shown
inline constexpr char kInterface[] = "Interface";           // the single open tower interface
inline constexpr char kMoney[] = "Money";                   // the money label
inline constexpr char kLife[] = "Life";                     // the lives label
inline constexpr char kWaves[] = "Waves";                   // the wave counter label
inline constexpr char kLifeButton[] = "Button";             // the button beside the lives label
inline constexpr char kUIExit[] = "UI_Exit";                // the end-of-level panel
inline constexpr char kPressSpace[] = "pressSpace";         // the hint shown until the first wave
inline constexpr char kOut[] = "Out";                       // the parking spot off screen
inline constexpr char kCrossfade[] = "Crossfade";           // the scene-change fade
inline constexpr char kEnvironment[] = "Environment";       // the parent of the map's decoration
inline constexpr char kSettingsPanel[] = "SettingsPanel";   // the settings panel of the pause menu
inline constexpr char kCards[] = "Cards";                   // the info card holder
inline constexpr char kCircleUpper[] = "Circle";            // a name the level's click guard also skips
inline constexpr char kMiniKT0[] = "MiniKT0";               // the small knight post on the button

// Cursors, by the names they are given when created.
inline constexpr char kCircle[] = "circle";     // the small knight post's placing circle
inline constexpr char kFlagCursor[] = "flag_";  // the rally flag cursor
inline constexpr char kTrapCursor[] = "trap_";  // the trap cursor; also a placed trap
inline constexpr char kSpellCursor[] = "SpellCursor";  // the spell's aiming circle
inline constexpr char kFireRain[] = "FireRain";        // a rain of fire cast on the field
inline constexpr char kUpgradesScreen[] = "Upgrades";  // the upgrade screen's object
inline constexpr char kEncyclopedia[] = "Encyclopedia";
inline constexpr char kCost[] = "cost";                // an upgrade row's price
inline constexpr char kIcon[] = "icon";                // an encyclopedia entry's picture
inline constexpr char kTrapName[] = "trap";     // the trap placed by the trap cursor

// Scenes outside the level.
inline constexpr char kTitle[] = "Title";
inline constexpr char kPressStart[] = "pressStart";
inline constexpr char kCloudsEnd[] = "end";  // where clouds leave the main menu
inline constexpr char kLogo[] = "logo";
inline constexpr char kLogoUnder[] = "logo_";
inline constexpr char kLevelHint[] = "LevelHint";
inline constexpr char kContinue[] = "Continue";  // the main menus' way back into a saved level
inline constexpr char kEnemyY[] = "enemyY";  // the top of the wave editor's enemy rows
inline constexpr char kWavesY[] = "wavesY";  // the top of the wave editor's wave rows
inline constexpr char kEditorMessage[] = "EditorMessage";
inline constexpr char kWavesPrefab[] = "wavesPrefab";

// Children found under their parent.
inline constexpr char kZone[] = "zone";        // a tower's range trigger
inline constexpr char kZoneImg[] = "zoneImg";  // a tower's range sprite
inline constexpr char kTargetedZone[] = "TargetedZone";
inline constexpr char kSpawner[] = "spawner";  // where a tower's shots or knights start
inline constexpr char kMage[] = "Mage";
inline constexpr char kOpened[] = "opened";  // the open door of a knight tower; the bar's anchor
inline constexpr char kClosed[] = "closed";
inline constexpr char kDoor[] = "door";
inline constexpr char kFlag[] = "flag";  // a knight tower's rally flag
inline constexpr char kKnight1[] = "Knight1";
inline constexpr char kKnight2[] = "Knight2";
inline constexpr char kKnight3[] = "Knight3";
inline constexpr char kLifebar[] = "Lifebar";
inline constexpr char kRightPoint[] = "RightPoint";  // where a knight stands right of an enemy
inline constexpr char kLeftPoint[] = "LeftPoint";    // where a knight stands left of an enemy
inline constexpr char kRunes[] = "Runes";            // the sorcerer's time-stop runes
inline constexpr char kRing[] = "Ring";              // the turning ring of the runes
inline constexpr char kShadow[] = "Shadow";
inline constexpr char kProgressBar[] = "ProgressBar";  // a build or wave progress bar
inline constexpr char kBar[] = "bar";                  // the fill of a progress bar
inline constexpr char kLabel[] = "Label";              // a wave editor row's label
inline constexpr char kGameOver0[] = "GameOver0";
inline constexpr char kGameOver1[] = "GameOver1";
inline constexpr char kCardTitle[] = "title";
inline constexpr char kCaption[] = "caption";  // a button's text
inline constexpr char kCardBody[] = "body";
inline constexpr char kCardBack[] = "back";  // a card's picture behind its text
inline constexpr char kPathEnd[] = "End";        // the last point of a road
inline constexpr char kRoadEndSuffix[] = "End";  // a road's end object is the road's name and this

// Names given to created objects.
inline constexpr char kCP[] = "CP";            // a construction site
inline constexpr char kArrow[] = "Arrow";      // an archer's shot
inline constexpr char kMagic[] = "Magic";      // a mage's bolt
inline constexpr char kLoading[] = "Loading";  // a site's interface while a tower is built
inline constexpr char kSellButton[] = "sell";
inline constexpr char kTrapButton[] = "Trap";

// Tags.
inline constexpr char kEnemyTag[] = "Respawn";  // every enemy and every wave editor row

// Template resource paths.
namespace tpl {
inline constexpr char kInterfaceDir[] = "Interface/";  // the tower interfaces, by name
inline constexpr char kProgressBar[] = "Buttons/ProgressBar";
inline constexpr char kUnclickeable[] = "Buttons/Unclickeable";
inline constexpr char kSite[] = "CP/CP";
inline constexpr char kCursorCircle[] = "Cursor/circle";
inline constexpr char kCursorFlag[] = "Cursor/flag_";
inline constexpr char kCursorHand[] = "Cursor/hand";
inline constexpr char kCursorTrap[] = "Cursor/trap";
inline constexpr char kStopTime[] = "Enemies/StopTime";
inline constexpr char kIce[] = "Global/Ice";
inline constexpr char kBlood[] = "Global/blood";
inline constexpr char kFire[] = "Global/fire";
inline constexpr char kArrow[] = "AT/arrow";
inline constexpr char kKnight[] = "Kt/Knight";
inline constexpr char kBaseTrap[] = "MT/BaseTrap";
inline constexpr char kMageFire[] = "MT/Mfire";
inline constexpr char kClouds[] = "MainMenu/clouds";
inline constexpr char kWaveEditorEnemy[] = "WaveEditor/Enemy";
inline constexpr char kWaveEditorWaves[] = "WaveEditor/waves";
inline constexpr char kCoinText[] = "HUD/CoinText";
inline constexpr char kMiniKnightPost[] = "KT/MiniKT0/MiniKT0";
inline constexpr char kFireRain[] = "Spell/FireRain";
inline constexpr char kSpellButton[] = "Spell/SpellButton";
}  // namespace tpl

/// The component of type T on the object named `name`, or null (no such object or component).
template <class T>
T* componentOn(const gw::Component& from, std::string_view name) {
    gw::GameObject* o = from.find(name).get();
    return o ? o->getComponent<T>() : nullptr;
}

/// The component of type T on the level's "Instance_Point", or null (no such object or component).
template <class T>
T* onInstancePoint(const gw::Component& from) {
    return componentOn<T>(from, kInstancePoint);
}

/// The hand cursor, empty while none is shown.
inline gw::ObjectRef hand(const gw::Component& from) { return from.find(kHand); }

}  // namespace Quorlin::names
