// Every card the game can show in a level (each build, upgrade and sell button on every site of
// every level, each enemy kind's new-enemy card, the next-wave preview of every wave), desktop
// and phone: the drawn text, measured as drawing renders it at every picture size from 640x360
// to 3840x2160, lies inside its plate's parchment, and the plate inside the picture. A button's
// card leaves the buttons beside it free, the new-enemy card every road's entry, and a panel
// coming up hides them all, the open tower interface and its range image with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/master.h"
#include "hud/Info_Cards.h"
#include "hud/Next_Wave.h"
#include "level/progress.h"
#include "scenes/Encyclopedia.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/text_measure.h"
#include "platform/ui.h"
#include "tests/support/boxes.h"
#include "tests/support/level.h"
#include "waves/Waves_Creator_Controller.h"

namespace {

using support::Box;
using support::overlap;

// Touching edges count as inside, and the tolerance absorbs rounding: with a limit of 1.0, an edge
// at 1.003 passes and one at 1.01 does not.
bool inside(const Box& in, const Box& out, float tol = 0.005f) {
    return in.x0 >= out.x0 - tol && in.x1 <= out.x1 + tol && in.y0 >= out.y0 - tol && in.y1 <= out.y1 + tol;
}


// Looks at direct children only and returns the first match, or null. Names such as "back" and
// "text" recur on different plates, so a search of the whole scene could find the wrong one.
gw::GameObject* child(gw::GameObject& o, const char* name) {
    for (gw::GameObject* c : o.transform.children())
        if (c->name() == name) return c;
    return nullptr;
}

/// The parchment of a plate drawn with ui/panel.svg (6 x 4 units at scale 1): inside its frame.
Box parchment(const gw::GameObject& back) {
    const gw::Vec3 p = back.transform.position(), s = back.transform.lossyScale();
    // The drawing is 600 x 400 px for 6 x 4 units. At scale 1 around the origin the frame takes
    // 0.26 at the sides and top and 0.31 at the bottom, leaving x from -2.74 to 2.74 and y from
    // -1.69 to 1.74. fabs keeps the size positive for a mirrored plate.
    const float w = 6.0f * std::fabs(s.x), h = 4.0f * std::fabs(s.y);
    return {p.x - w / 2 + w * 26 / 600, p.y - h / 2 + h * 31 / 400, p.x + w / 2 - w * 26 / 600,
            p.y + h / 2 - h * 26 / 400};
}
// The plate with its frame, for the questions of what it covers and whether it leaves the picture;
// parchment() is for the text on it.
Box whole(const gw::GameObject& back) {
    const gw::Vec3 p = back.transform.position(), s = back.transform.lossyScale();
    const float w = 6.0f * std::fabs(s.x), h = 4.0f * std::fabs(s.y);
    return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

Box pictureOf(support::TestScene& scene) {
    const gw::Camera* cam = scene.engine().mainCamera();
    // orthographicSize is half the picture's height. The width follows from a fixed 16:9, on a
    // phone as well: a size of 4.5 gives a half width of 8.
    const float hh = cam->orthographicSize, hw = hh * 16.0f / 9.0f;
    const gw::Vec3 c = cam->transform().position();
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

/// The box of the object's first collider (its position alone when it has none).
Box colliderBox(const gw::GameObject& go) {
    if (const auto* c = go.getComponent<gw::Collider2D>()) return support::colliderBox(*c);
    const gw::Vec3 p = go.transform.position();
    return {p.x, p.y, p.x, p.y};
}

// Pictures from the smallest window to 4K, and a phone's (its 20:9 screen letterboxed to 16:9).
constexpr int kHeights[] = {360, 480, 540, 720, 768, 900, 1080, 1440, 2160};

/// Measures `holder`'s plate "back" and the texts named `texts` on it at every size: each text
/// inside the parchment, the plate inside the picture. Returns the plate's box.
Box checkPlate(support::TestScene& scene, gw::TextMeasure& measure, gw::GameObject& holder,
               std::initializer_list<const char*> texts, const std::string& what) {
    gw::GameObject* back = child(holder, "back");
    EXPECT_TRUE(back) << what;
    // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned, so
    // the missing plate is handled by hand. The caller then gets an empty box.
    if (!back) return {};
    const Box plate = parchment(*back), outer = whole(*back), picture = pictureOf(scene);
    EXPECT_TRUE(inside(outer, picture)) << what << ": plate " << outer << " leaves the picture " << picture;
    const float ortho = scene.engine().mainCamera()->orthographicSize;
    for (const char* name : texts) {
        gw::GameObject* t = child(holder, name);
        const gw::Text* text = t ? t->getComponent<gw::Text>() : nullptr;
        // A card may lack one of the named texts or leave it empty; there is nothing to measure
        // then.
        if (!text || text->text.empty()) continue;
        const gw::Vec3 p = t->transform.position();
        for (int h : kHeights) {
            // The second argument is pixels per world unit: a height of 1080 with a size of 4.5
            // gives 120. The result is in world units, and the text is centred on its object.
            const gw::Vec2 size = measure.size(*text, float(h) / (2.0f * ortho));
            const Box drawn{p.x - size.x / 2, p.y - size.y / 2, p.x + size.x / 2, p.y + size.y / 2};
            EXPECT_TRUE(inside(drawn, plate)) << what << ", " << name << " \"" << text->text << "\" at height " << h
                                              << ": drawn " << drawn << ", parchment " << plate;
        }
    }
    // The outer box, not the parchment, since callers ask what the card hides and the frame hides
    // things too.
    return outer;
}

Quorlin::Info_Cards& cardsOf(support::TestScene& scene) { return *Quorlin::Info_Cards::of(scene.engine()); }

/// Hovers every card source under the open interface and checks its card.
void checkInterfaceCards(support::TestScene& scene, gw::TextMeasure& measure, const std::string& what) {
    gw::ObjectRef ui = scene.find("Interface");
    ASSERT_TRUE(ui) << what;
    // A copy of the list, so that showing and hiding cards during the loop cannot disturb the
    // iteration.
    std::vector<gw::GameObject*> buttons(ui->transform.children().begin(), ui->transform.children().end());
    for (gw::GameObject* b : buttons) {
        for (const auto& c : b->components()) {
            // The cast finds any component derived from Card_Source, whatever its own type, so a
            // new kind of button is covered without a change here.
            const auto* source = dynamic_cast<const Quorlin::Card_Source*>(c.get());
            if (!source) continue;
            // Called directly instead of moving the pointer, so the card is up at once, with no
            // position to aim at and no frame to wait for.
            cardsOf(scene).hover(*source);
            gw::ObjectRef card = cardsOf(scene).card;
            ASSERT_TRUE(card && card->activeSelf()) << what << " " << b->name();
            const std::string at = what + " " + b->name();
            const Box plate = checkPlate(scene, measure, *card, {"title", "body"}, at);
            // The card leaves every button of the interface free (an "i" card stays up on a phone).
            for (gw::GameObject* other : buttons)
                if (other->activeInHierarchy() && !other->getComponents<gw::Collider2D>().empty()) {
                    EXPECT_FALSE(overlap(plate, colliderBox(*other)))
                        << at << ": the card " << plate << " covers " << other->name() << " " << colliderBox(*other);
                }
            // Ends this hover before the next source starts, so each card is checked on its own.
            cardsOf(scene).leave(*source);
        }
    }
}

TEST(CardsFit, EveryButtonCardOnEverySiteAndTowerFitsItsPlateAndThePicture) {
    for (const std::string& level : support::levelScenes()) {
        SCOPED_TRACE(level);
        // The platform follows the level, because phone levels are laid out for Android and have
        // to be measured that way.
        support::TestScene scene(GW_TEST_DATA_DIR, 1, support::isPhone(level) ? gw::Platform::Android : gw::Platform::Desktop);
        ASSERT_EQ(scene.load(level), "");
        support::setLabel(scene, "Money", "99999");
        scene.step(2);
        gw::TextMeasure measure(scene.engine());
        // Without a working text measure the sizes below would prove nothing, so the test stops
        // here.
        ASSERT_TRUE(measure.available());
        // Collected before the loop because towers are created and destroyed in it, which changes
        // the engine's object list. Sites that are not active cannot be built on and are left out.
        std::vector<gw::ObjectRef> sites;
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o && o->name() == "CP" && o->activeInHierarchy()) sites.push_back(o);
        ASSERT_FALSE(sites.empty());
        for (const gw::ObjectRef& site : sites) {
            const gw::Vec3 p = site->transform.position();
            const std::string at = "site at " + std::to_string(p.x) + ", " + std::to_string(p.y);
            // Opens the interface without a click. The step lets its buttons appear, and the step
            // after closing lets them go, so that the next find("Interface") cannot return the old
            // one.
            Quorlin::master::showInterface("CP", site, site);
            scene.step();
            checkInterfaceCards(scene, measure, at);
            Quorlin::master::other_Interfaces_off(scene.engine());
            scene.step();
            for (const char* kind : {"AT", "MT", "KT"}) {
                // Puts the basic tower of each kind straight onto the site, without buying it:
                // "AT" becomes the prefab "AT/AT0". Its "zone" child is passed on as the object
                // the interface belongs to.
                gw::ObjectRef tower = scene.instantiate(std::string(kind) + "/" + kind + "0", {p.x, p.y + 0.1f, p.z});
                scene.step();
                gw::GameObject* zone = child(*tower, "zone");
                ASSERT_TRUE(zone);
                Quorlin::master::showInterface(std::string(kind) + "0", tower, zone->ref());
                scene.step();
                checkInterfaceCards(scene, measure, at + ", " + kind);
                Quorlin::master::other_Interfaces_off(scene.engine());
                // The next kind stands on the same spot, so this tower has to be gone first.
                scene.destroy(tower);
                scene.step();
            }
        }
    }
}

/// The names the cards give the kinds, singular and plural.
struct KindName {
    std::string one, many;
};
// Maps the kind's key, as used in the waves' enemy lists, to its display names. The plural may be
// left out of cards.json when it is the name with an s, as in Raider and Raiders; irregular ones
// are spelled out there.
std::map<std::string, KindName> kindNames() {
    std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/cards.json");
    const nlohmann::json j = nlohmann::json::parse(in);
    std::map<std::string, KindName> out;
    for (const auto& [kind, card] : j["enemies"].items()) {
        const std::string name = card["name"];
        out[kind] = {name, card.value("plural", name + "s")};
    }
    return out;
}

TEST(CardsFit, TheNewEnemyCardOfEveryKindFitsAndLeavesEveryRoadEntryFree) {
    const auto names = kindNames();
    for (const std::string& level : support::levelScenes()) {
        SCOPED_TRACE(level);
        support::TestScene scene(GW_TEST_DATA_DIR, 1, support::isPhone(level) ? gw::Platform::Android : gw::Platform::Desktop);
        ASSERT_EQ(scene.load(level), "");
        scene.step(2);
        gw::TextMeasure measure(scene.engine());
        // Where enemies come in: every road of the level's waves, from its first point in the
        // picture 2 units on.
        const Box picture = pictureOf(scene);
        std::vector<gw::Vec2> entries;
        // A set, because waves share roads and each needs walking only once.
        std::set<std::string> roads;
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (const auto* w = o ? o->getComponent<Quorlin::waves>() : nullptr)
                roads.insert(w->pathList.begin(), w->pathList.end());
        ASSERT_FALSE(roads.empty());
        for (const std::string& road : roads) {
            std::vector<gw::Vec3> pts;
            // A road's points are named by the road and a running number from 0, and the first
            // number not found ends the list. The closing point has the suffix End instead.
            for (int i = 0; scene.find(road + std::to_string(i)); ++i)
                pts.push_back(scene.find(road + std::to_string(i))->transform.position());
            ASSERT_GE(pts.size(), 1u) << road;
            if (gw::ObjectRef end = scene.find(road + "End")) pts.push_back(end->transform.position());
            // Negative until the road first enters the picture; from then on it holds the distance
            // covered since.
            float walked = -1;
            for (size_t i = 0; i + 1 < pts.size() && walked < 2.0f; ++i)
                for (float f = 0; f < 1.0f && walked < 2.0f; f += 0.02f) {
                    const gw::Vec2 q{pts[i].x + (pts[i + 1].x - pts[i].x) * f, pts[i].y + (pts[i + 1].y - pts[i].y) * f};
                    const bool in = q.x >= picture.x0 && q.x <= picture.x1 && q.y >= picture.y0 && q.y <= picture.y1;
                    if (walked < 0 && !in) continue;
                    // Each sample advances by a fiftieth of the segment. On a segment 5 units long
                    // that is 0.1, so about 20 samples cover the 2 units. Once the road is in the
                    // picture, samples count even where it leaves again.
                    walked = std::max(walked, 0.0f) +
                             0.02f * std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
                    entries.push_back(q);
                }
        }
        for (const auto& [kind, name] : names) {
            // Each kind is announced on each level, whether or not its waves contain it, so the
            // card has to fit wherever a kind may be added later.
            cardsOf(scene).enemyAppeared(kind);
            gw::ObjectRef card = cardsOf(scene).enemyCard;
            ASSERT_TRUE(card && card->activeSelf()) << kind;
            const Box plate = checkPlate(scene, measure, *card, {"title", "body"}, "new " + kind);
            for (gw::Vec2 q : entries)
                EXPECT_FALSE(q.x > plate.x0 && q.x < plate.x1 && q.y > plate.y0 && q.y < plate.y1)
                    << kind << ": the card " << plate << " covers a road's entry at " << q.x << ", " << q.y;
            // Hidden again so that the next kind's card does not meet one that is still showing.
            cardsOf(scene).hideEnemyCard();
        }
    }
}

TEST(CardsFit, TheNextWavePreviewOfEveryWaveFitsAndNamesItsEnemiesInTheRightNumber) {
    const auto names = kindNames();
    // A count, a space and one word of letters. A display name of two words would be cut to its
    // first word and fail the lookup below.
    const std::regex piece(R"((\d+) ([A-Za-z]+))");
    for (const std::string& level : support::levelScenes()) {
        SCOPED_TRACE(level);
        support::TestScene scene(GW_TEST_DATA_DIR, 1, support::isPhone(level) ? gw::Platform::Android : gw::Platform::Desktop);
        ASSERT_EQ(scene.load(level), "");
        scene.step(2);
        gw::TextMeasure measure(scene.engine());
        auto* playback = scene.find("Instance_Point")->getComponent<Quorlin::Waves_Creator_Controller>();
        gw::ObjectRef button = scene.find("NextWave");
        auto* next = button->getComponent<Quorlin::Next_Wave>();
        const size_t waves = size_t(playback->waveTotal());
        ASSERT_GT(waves, 0u);
        size_t shown = 0, bonuses = 0;
        // Each wave whose call the playback offers (a wave that starts while the one before is
        // still coming has none).
        for (int guard = 0; guard < 200000 && playback->nextWave(); ++guard) {
            support::setLabel(scene, "Life", "999");  // the level goes on, whatever walks through
            scene.step();
            // No call is on offer yet: the loop goes round again and the step above lets the level
            // run on. The guard ends the test if that never changes.
            if (!next->available()) continue;
            // The pointer on the button brings the preview; a call with a bonus waits a moment.
            const gw::Vec3 b = button->transform.position();
            gw::InputEvent move;
            move.kind = gw::InputEvent::Kind::PointerMove;
            move.pos = {b.x, b.y};
            scene.input().inject(move);
            scene.step(2);
            gw::ObjectRef preview = next->preview;
            ASSERT_TRUE(preview && preview->activeSelf());
            const std::string line = preview->transform.children().empty() ? "" : [&] {
                const gw::Text* t = child(*preview, "text")->getComponent<gw::Text>();
                return t->text;
            }();
            bonuses += line.find("Call it now: +") != std::string::npos;
            checkPlate(scene, measure, *preview, {"text"}, "wave " + std::to_string(shown) + " \"" + line + "\"");
            // "1 Raider", "6 Raiders": each count with its kind's name in the right number.
            const auto* wave = playback->nextWave()->getComponent<Quorlin::waves>();
            // Checks the preview both ways: the word must be singular exactly when the count is 1,
            // and the count must equal the number of times that kind stands in the wave's own
            // list.
            for (auto it = std::sregex_iterator(line.begin(), line.end(), piece); it != std::sregex_iterator(); ++it) {
                const int n = std::stoi((*it)[1]);
                const std::string said = (*it)[2];
                const auto kind = std::find_if(names.begin(), names.end(), [&](const auto& e) {
                    return e.second.one == said || e.second.many == said;
                });
                ASSERT_NE(kind, names.end()) << line;
                EXPECT_EQ(said, n == 1 ? kind->second.one : kind->second.many) << line;
                EXPECT_EQ(n, std::count(wave->enemyList.begin(), wave->enemyList.end(), kind->first)) << line;
            }
            ++shown;
            // The first wave starts the playback and goes through the button's own call; once it
            // runs, the playback is told directly to launch the next.
            if (!playback->started()) {
                next->Call();
            } else {
                playback->launchNextWaveNow();
            }
            // Takes the pointer off the button so that the next preview comes from a fresh hover.
            // It moves 5 units up, or down where that would pass y = 4: from -3 it goes to 2, from
            // 0 to -5. The step at the top of the next round delivers the move.
            move.pos = {b.x + 5, b.y + 5 > 4 ? b.y - 5 : b.y + 5};
            scene.input().inject(move);
        }
        // Not each wave gets a call, so half is demanded, rounded down: 3 of 7. Without this bound
        // a level that offered hardly any previews would pass.
        EXPECT_GE(shown, waves / 2);
        EXPECT_GT(bonuses, 0u);  // the bonus line was measured too
    }
}

TEST(CardsFit, EveryEncyclopediaPageFitsThePage) {
    // Every tower, upgrade, the spell, the star upgrades and every enemy kind (all of them met).
    for (const bool phone : {false, true}) {
        support::TestScene scene(GW_TEST_DATA_DIR, 1, phone ? gw::Platform::Android : gw::Platform::Desktop);
        // Marked before the scene loads, so that the book finds the kinds as met when it opens.
        for (const auto& [kind, name] : kindNames()) Quorlin::progress::markMet(scene.engine().settings(), kind);
        ASSERT_EQ(scene.load("Encyclopedia"), "");
        scene.step(2);
        gw::TextMeasure measure(scene.engine());
        auto* book = scene.find("Encyclopedia")->getComponent<Quorlin::Encyclopedia>();
        gw::ObjectRef page = scene.find("Page");
        ASSERT_TRUE(book && page);
        // ui/book_page.svg: 8.6 x 6.4 units, its parchment 13 px inside the frame.
        const gw::Vec3 p = page->transform.position(), s = page->transform.lossyScale();
        // The drawing has 100 px to a unit, so the 13 px frame is 0.13 at scale 1.
        const float w = 8.6f * s.x, h = 6.4f * s.y, inset = 0.13f * s.x;
        const Box parchment{p.x - w / 2 + inset, p.y - h / 2 + inset, p.x + w / 2 - inset, p.y + h / 2 - inset};
        EXPECT_TRUE(inside({p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2}, pictureOf(scene)));
        const float ortho = scene.engine().mainCamera()->orthographicSize;
        const auto entries = Quorlin::Encyclopedia::entries(scene.engine());  // as the book lists them
        ASSERT_FALSE(entries.empty());
        for (const auto& e : entries) EXPECT_TRUE(e.known) << e.key;  // every enemy's own page, not "not met yet"
        // show() takes an index into the same list that entries() returns, which lets a failure be
        // reported under the entry's key.
        for (size_t i = 0; i < entries.size(); ++i) {
            book->show(int(i));
            for (const gw::Text* t : {book->pageTitle.get(), book->pageBody.get()}) {
                ASSERT_TRUE(t);
                const gw::Vec3 at = t->transform().position();
                for (int ht : kHeights) {
                    const gw::Vec2 size = measure.size(*t, float(ht) / (2.0f * ortho));
                    // The object's position is the text's left edge, right edge or middle,
                    // depending on its alignment. For a position of 2 and a width of 3 the text
                    // spans 2 to 5, -1 to 2, or 0.5 to 3.5. Vertically it is centred in all cases.
                    const float x0 = t->alignment == "left" ? at.x : t->alignment == "right" ? at.x - size.x
                                                                                              : at.x - size.x / 2;
                    const Box drawn{x0, at.y - size.y / 2, x0 + size.x, at.y + size.y / 2};
                    EXPECT_TRUE(inside(drawn, parchment)) << entries[i].key << " \"" << t->text << "\" at height "
                                                          << ht << ": drawn " << drawn << ", page " << parchment;
                }
            }
        }
    }
}

// A way of bringing up one panel in a loaded level, with the name that failures are reported
// under.
struct Panel {
    const char* name;
    std::function<void(support::TestScene&)> open;
};

// Reaches the component and its method by name, as a button's wiring would. A failed ASSERT leaves
// only this helper, so the calling test goes on with the failure recorded.
void invokeOn(support::TestScene& scene, const char* object, const char* type, const char* method) {
    gw::Component* c = scene.find(object)->getComponent(type);
    ASSERT_TRUE(c && scene.engine().invoke(*c, method)) << type << "." << method;
}

TEST(CardsFit, APanelComingUpLeavesNoCardRangeOrPreviewBehindIt) {
    // The one method ends the level either way. The Life label decides: with lives left it is a
    // win, and the "lost" panel sets the label to 0 first. That lambda holds finish by reference,
    // so finish must outlive the table.
    auto finish = [](support::TestScene& s) {
        invokeOn(s, "Instance_Point", "Waves_Creator_Controller", "FinishScene");
    };
    const Panel panels[] = {
        {"won", finish},
        {"lost", [&](support::TestScene& s) {
             support::setLabel(s, "Life", "0");
             finish(s);
         }},
        {"pause", [](support::TestScene& s) { invokeOn(s, "PauseMenu", "Pause_Menu", "Pause"); }},
        {"settings", [](support::TestScene& s) {
             invokeOn(s, "PauseMenu", "Pause_Menu", "Pause");
             // The settings are opened from the pause menu, which gets a frame to come up first.
             s.step();
             invokeOn(s, "PauseMenu", "Pause_Menu", "OpenSettings");
         }},
    };
    for (const Panel& panel : panels) {
        {
            // A tower's interface open, its range image shown: both go.
            SCOPED_TRACE(std::string(panel.name) + ", interface");
            // A new scene for each case, since the panel opened in the last one would still be up.
            support::TestScene scene;
            ASSERT_EQ(scene.load("Example_Scene"), "");
            scene.step(2);
            gw::ObjectRef tower = scene.instantiate("MT/MT0", {1.3f, 0.3f, 0.0f});
            scene.step();
            // The click lands 0.85 above the tower's position, on its body, and goes through the
            // real input path, which opens the interface and shows the range together.
            scene.click({1.3f, 1.15f});
            scene.step(3);
            ASSERT_TRUE(scene.find("Interface"));
            const auto* range = child(*tower, "zoneImg")->getComponent<gw::SpriteRenderer>();
            // Has to be seen on before the panel opens, or finding it off afterwards would say
            // nothing. The tower itself stays, so the pointer remains valid.
            ASSERT_TRUE(range->enabled());
            panel.open(scene);
            scene.step(2);
            EXPECT_FALSE(scene.find("Interface"));
            EXPECT_FALSE(range->enabled());
        }
        for (const char* shown : {"card", "preview", "enemy"}) {
            SCOPED_TRACE(std::string(panel.name) + ", " + shown);
            support::TestScene scene;
            ASSERT_EQ(scene.load("Example_Scene"), "");
            scene.step(2);
            gw::InputEvent move;
            move.kind = gw::InputEvent::Kind::PointerMove;
            if (std::string(shown) == "card") {
                // The pointer resting on the mage tower's build button of the site at (1.3, 0.2).
                scene.click({1.3f, 0.3f});
                scene.step(3);
                move.pos = {2.18f, 0.65f};
            } else if (std::string(shown) == "preview") {
                const gw::Vec3 b = scene.find("NextWave")->transform.position();
                move.pos = {b.x, b.y};
            } else {
                cardsOf(scene).enemyAppeared("enemy1");
            }
            // The new-enemy card was raised directly above; the other two depend on where the
            // pointer rests and need frames to appear.
            if (std::string(shown) != "enemy") {
                scene.input().inject(move);
                scene.step(3);
            }
            Quorlin::Info_Cards& cards = cardsOf(scene);
            // The object is picked while it is still shown and kept across the opening of the
            // panel, so the later check looks at the very same one.
            const gw::ObjectRef what = std::string(shown) == "card" ? cards.card
                                       : std::string(shown) == "preview"
                                           ? scene.find("NextWave")->getComponent<Quorlin::Next_Wave>()->preview
                                           : cards.enemyCard;
            ASSERT_TRUE(what->activeSelf());
            if (std::string(shown) == "card") {
                // A build button's card brings a range image with it, so this case shows that the
                // panel really hides it; in the other two it merely has to stay hidden.
                ASSERT_TRUE(cards.range->activeSelf());
            }
            panel.open(scene);
            scene.step(2);
            // Confirms that the panel did come up, so that the cards went because of it.
            ASSERT_TRUE(gw::shownModal(scene.engine()));
            EXPECT_FALSE(what->activeSelf());
            EXPECT_FALSE(cards.range->activeSelf());
        }
    }
}

}  // namespace
