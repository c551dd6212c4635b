// Templates and scenes from data: overrides, references, and a clear message for each kind of bad file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>

#include "platform/dump.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "support/probes.h"
#include "support/test_scene.h"

namespace fs = std::filesystem;
using support::Probe;

namespace {

/// A throw-away data folder holding just enough to load small scenes.
class TempData {
public:
    // Each instance gets its own folder with the layer list, one sprite, one template and a
    // loadable scene, so a test adds only the files it is about. The folders are made first
    // because neither copy_file nor an output stream creates missing parent folders.
    TempData() {
        // The random part keeps apart test processes that run at the same moment. The counter
        // keeps apart the folders of one process, even if the random number came out the same
        // twice.
        dir_ = fs::temp_directory_path() / ("gw-data-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter_++));
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "resources/test");
        fs::create_directories(dir_ / "sprites/test");
        const fs::path src = GW_TEST_DATA_DIR;
        fs::copy_file(src / "layers.json", dir_ / "layers.json");
        fs::copy_file(src / "sprites/test/dot.svg", dir_ / "sprites/test/dot.svg");
        fs::copy_file(src / "resources/test/probe_thing.json", dir_ / "resources/test/probe_thing.json");
        // "ok" is the only listed scene, so it has build index 0, which a later test loads by
        // number. Other scenes are loaded by name without being listed here.
        write("build.json", R"({"scenes": ["ok"]})");
        // Keeper is the mark the tests look for: while it can be found, the good scene is still
        // the current one.
        write("scenes/ok.json", R"({"objects": [{"name": "Keeper"}]})");
    }
    // The error_code form of remove_all reports a failure through `ec` instead of throwing; an
    // exception leaving a destructor would end the whole test run.
    ~TempData() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Replaces the file if it is already there. The folder part of `rel` must be one the
    // constructor made. The stream is a temporary that closes at the end of the statement, so the
    // text is complete before a scene is loaded from it.
    void write(const std::string& rel, const std::string& text) const {
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
    static inline int counter_ = 0;
};

}  // namespace

// Goes through one template instance value by value: what the scene overrides, what stays from the
// template, and which objects the references reach. The ASSERT lines guard the dereferences after
// them, where a null would crash the run instead of failing one test.
TEST(Loader, TemplatesOverridesAndReferences) {
    support::TestScene scene;
    ASSERT_EQ(scene.load("test/loader_good"), "");
    gw::ObjectRef inst = scene.find("Instance");
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->tag(), "Respawn");
    EXPECT_EQ(scene.engine().layerName(inst->layer()), "enemies");
    EXPECT_EQ(inst->transform.position(), (gw::Vec3{4, 0, 0}));
    Probe* p = inst->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->life, 9);                     // overridden
    EXPECT_EQ(p->label, "from template");      // kept from the template
    // An alpha of 128 out of 255 is about 0.502; the tolerance leaves room for float rounding.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
    ASSERT_TRUE(p->target);                    // template-relative reference
    EXPECT_EQ(p->target->path(), "Instance/Lifebar");
    EXPECT_FALSE(p->target->activeSelf());     // child override
    ASSERT_TRUE(p->sprite);
    EXPECT_EQ(p->sprite->sprite.path, "test/dot.svg");
    ASSERT_EQ(p->list.size(), 2u);             // scene-level references
    EXPECT_EQ(p->list[0]->path(), "Holder/w0");
    EXPECT_NEAR(p->list[0]->transform.position().x, 1.5f, 1e-6f);
    Probe* plain = scene.find("Plain")->getComponent<Probe>();
    EXPECT_FALSE(plain->enabled());
    // Both references must come out as one object, the Lifebar inside Instance, so a reference
    // from elsewhere in the scene can reach into the tree a template made.
    EXPECT_EQ(plain->target, p->target);

    // Instances made at run time get their own tree and references.
    gw::ObjectRef made = scene.instantiate("test/probe_thing", {1, 1, 0});
    ASSERT_TRUE(made);
    // The parent is what tells the copies apart: a target still bound to Instance's Lifebar would
    // also be non-null, but it would hang under the wrong object.
    EXPECT_EQ(made->getComponent<Probe>()->target->transform.parent(), made.get());
    // The new component needs a frame to start in before lifeSeenAtStart is read. The expected 3
    // is the template's own value, not the 9 that the scene sets on Instance.
    scene.step();
    EXPECT_EQ(made->getComponent<Probe>()->lifeSeenAtStart, 3);
}

// Every case starts from a good scene and then asks for a bad one, so it checks two things at
// once: the text of the error, and that a refused load changes nothing.
TEST(Loader, BadFilesGetOneClearMessageAndLoadNothing) {
    struct Case {
        const char* name;
        const char* scene;
        const char* message;
    };
    // A message gives the file, the object's path and then the field. A nested object shows its
    // whole path, as in A/c, and a child without a name goes by its template, as in P/nope/ghost.
    // A mistake inside a template is reported against the template's file, not the scene that uses
    // it.
    const Case cases[] = {
        {"not JSON", R"({"objects": [ {"name": "A", } ]})", "scenes/bad.json: not valid JSON"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/bad.json: A: unknown component type 'Nope'"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lif": 1}]}]})",
         "scenes/bad.json: A: Probe.lif: Probe has no such field"},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "life": "ten"}]}]})",
         "scenes/bad.json: A: Probe.life: expected an integer"},
        {"missing template", R"({"objects": [{"name": "P", "children": [{"template": "nope/ghost"}]}]})",
         "scenes/bad.json: P/nope/ghost: no template 'nope/ghost'"},
        {"missing object", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere"}]}]})",
         "scenes/bad.json: A: Probe.target: no object 'Nowhere'"},
        {"object without the component",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sprite": "A"}]}]})",
         "scenes/bad.json: A: Probe.sprite: object 'A' has no SpriteRenderer"},
        {"missing sprite",
         R"({"objects": [{"name": "A", "children": [{"name": "c", "components": [{"type": "SpriteRenderer", "sprite": "gone.svg"}]}]}]})",
         "scenes/bad.json: A/c: SpriteRenderer.sprite: no sprite 'gone.svg'"},
        {"unknown layer", R"({"objects": [{"name": "A", "layer": "lava"}]})",
         "scenes/bad.json: A: layer: no layer 'lava'"},
        {"override of a missing child",
         R"({"objects": [{"template": "test/probe_thing", "name": "T", "overrides": {"Nope": {"active": false}}}]})",
         "scenes/bad.json: T: overrides: no child 'Nope'"},
        {"error inside a template", R"({"objects": [{"template": "test/broken", "name": "B"}]})",
         "resources/test/broken.json: broken: Probe.speed: expected a number"},
        {"unknown key", R"({"objects": [{"name": "A", "posiiton": [0, 0]}]})", "scenes/bad.json: A: unknown key 'posiiton'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempData data;
        data.write("scenes/bad.json", c.scene);
        // Written for every case, but only the case that places test/broken reads it. The scene
        // there is sound, so the error can only come from the template.
        data.write("resources/test/broken.json",
                   R"({"name": "broken", "components": [{"type": "Probe", "speed": true}]})");
        support::TestScene scene(data.dir());
        ASSERT_EQ(scene.load("ok"), "");
        // Counted after the good scene is in, so that an object built from the bad scene before
        // its error was met would show up as a difference below.
        const size_t before = scene.engine().objectCount();
        const std::string err = scene.load("bad");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Refused: the current scene stays whole, and nothing of the bad one is left.
        EXPECT_EQ(scene.engine().sceneName(), "ok");
        EXPECT_EQ(scene.engine().objectCount(), before);
        EXPECT_TRUE(scene.find("Keeper"));
    }
}

// The base holds two objects named Site, with life 3 and 4, and a Plate whose reference points at
// HUD. The extending scene changes some of these values, and the test checks both the changed and
// the unchanged ones.
TEST(Loader, ASceneThatExtendsAnotherIsItWithItsOverrides) {
    TempData data;
    data.write("scenes/base.json", R"({"objects": [
        {"name": "Site", "components": [{"type": "Probe", "life": 3}]},
        {"name": "Site", "components": [{"type": "Probe", "life": 4}]},
        {"name": "HUD", "children": [{"name": "Plate", "position": [1, 2, 0],
                                      "components": [{"type": "Probe", "target": "HUD"}]}]}]})");
    // An override is keyed by object path. Inside it, keys such as scale belong to the object,
    // while a component's type name opens a group of that component's fields.
    data.write("scenes/phone.json", R"({"extends": "base", "overrides": {
        "Site": {"Probe": {"life": 9}},
        "HUD/Plate": {"scale": [2, 2, 1], "Probe": {"target": "HUD/Plate"}}}})");
    support::TestScene scene(data.dir());
    ASSERT_EQ(scene.load("phone"), "");
    EXPECT_EQ(scene.engine().sceneName(), "phone");
    std::vector<int> lives;
    // Walks all objects because find returns a single one, which would not show whether the second
    // Site was changed too.
    for (gw::ObjectRef r : scene.engine().allObjects())
        if (r->name() == "Site") lives.push_back(r->getComponent<Probe>()->life);
    EXPECT_EQ(lives, (std::vector<int>{9, 9}));  // a path reaches every object it names
    gw::ObjectRef plate = scene.find("Plate");
    EXPECT_EQ(plate->transform.localPosition(), (gw::Vec3{1, 2, 0}));  // kept from the base
    EXPECT_EQ(plate->transform.localScale(), (gw::Vec3{2, 2, 1}));
    EXPECT_EQ(plate->getComponent<Probe>()->target, plate);  // references resolve after overrides
    ASSERT_EQ(scene.load("base"), "");                      // the base itself is untouched
    EXPECT_EQ(scene.find("Plate")->transform.localScale(), (gw::Vec3{1, 1, 1}));
}

// Placed comes from the scene file and `made` from a call at run time. Both must show the scene's
// change to the template, and neither may show it once another scene is loaded.
TEST(Loader, ASceneChangesATemplateForEveryInstanceItPlacesOrCreates) {
    TempData data;
    data.write("scenes/base.json", R"({"objects": [{"name": "Keeper"}, {"template": "test/probe_thing", "name": "Placed"}]})");
    // The key "." stands for the root of the template and the other keys are paths to its
    // children, so life changes on the root's Probe and scale on Lifebar.
    data.write("scenes/phone.json", R"({"extends": "base", "templates": {"test/probe_thing": {
        ".": {"Probe": {"life": 7}}, "Lifebar": {"scale": [2, 2, 1]}}}})");
    support::TestScene scene(data.dir());
    ASSERT_EQ(scene.load("phone"), "");
    EXPECT_EQ(scene.find("Placed")->getComponent<Probe>()->life, 7);
    gw::ObjectRef made = scene.instantiate("test/probe_thing", {});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getComponent<Probe>()->life, 7);
    EXPECT_EQ(made->findChild("Lifebar")->transform.localScale(), (gw::Vec3{2, 2, 1}));
    EXPECT_EQ(made->getComponent<Probe>()->target, made->findChild("Lifebar"));  // resolved in the template
    ASSERT_EQ(scene.load("base"), "");  // the change belongs to its scene only
    EXPECT_EQ(scene.find("Placed")->getComponent<Probe>()->life, 3);
    EXPECT_EQ(scene.instantiate("test/probe_thing", {})->getComponent<Probe>()->life, 3);
}

// Both a base scene and the scene extending it change one template: the extending scene's change
// wins where both set a value, the base's stays where only it does.
TEST(Loader, AScenesTemplateChangeWinsOverItsBases) {
    // The two changes merge value by value, not as whole blocks. Life is 5 in the base and 7 in
    // the extending scene, so 7 wins; only the base sets Lifebar's scale, so 3 stays. Loading the
    // base alone afterwards gives 5 again.
    TempData data;
    data.write("scenes/base.json", R"({"templates": {"test/probe_thing": {
        ".": {"Probe": {"life": 5}}, "Lifebar": {"scale": [3, 3, 1]}}},
        "objects": [{"name": "Keeper"}]})");
    data.write("scenes/phone.json", R"({"extends": "base", "templates": {"test/probe_thing": {
        ".": {"Probe": {"life": 7}}}}})");
    support::TestScene scene(data.dir());
    ASSERT_EQ(scene.load("phone"), "");
    gw::ObjectRef made = scene.instantiate("test/probe_thing", {});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getComponent<Probe>()->life, 7);
    EXPECT_EQ(made->findChild("Lifebar")->transform.localScale(), (gw::Vec3{3, 3, 1}));
    ASSERT_EQ(scene.load("base"), "");
    EXPECT_EQ(scene.instantiate("test/probe_thing", {})->getComponent<Probe>()->life, 5);
}

// Mistakes are reported in the file where they are found, which need not be the one asked for.
// With bad extending loop and loop extending bad, the circle closes in loop.json, so that file is
// named; a broken layer in a base is likewise reported against the base.
TEST(Loader, BadExtensionsNameTheFileAndKey) {
    const struct {
        const char* name;
        const char* scene;
        const char* message;
    } cases[] = {
        {"missing base", R"({"extends": "nowhere"})", "scenes/bad.json: extends: no scene 'nowhere'"},
        {"not a name", R"({"extends": 3})", "scenes/bad.json: extends: expected a scene name"},
        {"itself", R"({"extends": "bad"})", "scenes/bad.json: extends: 'bad' leads back to itself"},
        {"a cycle", R"({"extends": "loop"})", "scenes/loop.json: extends: 'bad' leads back to itself"},
        {"objects beside extends", R"({"extends": "ok", "objects": []})",
         "scenes/bad.json: unknown key 'objects' (a scene that extends another only overrides it)"},
        {"missing object", R"({"extends": "ok", "overrides": {"Keeper/Nope": {"active": false}}})",
         "scenes/bad.json: Keeper/Nope: overrides: the extended scene has no object 'Keeper/Nope'"},
        {"missing component", R"({"extends": "ok", "overrides": {"Keeper": {"Probe": {"life": 1}}}})",
         "scenes/bad.json: Keeper: overrides: the object has no component 'Probe'"},
        {"bad field", R"({"extends": "ok2", "overrides": {"P": {"Probe": {"life": "x"}}}})",
         "scenes/bad.json: P: Probe.life: expected an integer"},
        {"error in the base", R"({"extends": "broken"})", "scenes/broken.json: A: layer: no layer 'lava'"},
        {"template change of a missing child",
         R"({"extends": "ok", "templates": {"test/probe_thing": {"Nope": {"active": false}}}})",
         "scenes/bad.json: templates: test/probe_thing: overrides: no child 'Nope'"},
        {"template change of a missing template", R"({"extends": "ok", "templates": {"test/ghost": {}}})",
         "scenes/bad.json: templates: no template 'test/ghost'"},
        {"templates not keyed by template", R"({"extends": "ok", "templates": {"test/probe_thing": 3}})",
         "scenes/bad.json: templates: expected {"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempData data;
        data.write("scenes/bad.json", c.scene);
        data.write("scenes/loop.json", R"({"extends": "bad"})");
        // Keeper has no components, so the case with a wrong field type needs a base whose object
        // carries a Probe. Against "ok" it would stop earlier, at the missing component.
        data.write("scenes/ok2.json", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})");
        data.write("scenes/broken.json", R"({"objects": [{"name": "A", "layer": "lava"}]})");
        support::TestScene scene(data.dir());
        ASSERT_EQ(scene.load("ok"), "");
        const size_t before = scene.engine().objectCount();
        const std::string err = scene.load("bad");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(scene.engine().sceneName(), "ok");
        EXPECT_EQ(scene.engine().objectCount(), before);
    }
}

// A change asked for through the engine returns no error text to the caller, so the test reads the
// log for the refusal and looks for Keeper to see which scene is current.
TEST(Loader, ASceneChangeAskedAtRunTimeHappensNextFrameOrIsRefusedWithALogLine) {
    TempData data;
    data.write("scenes/next.json", R"({"objects": [{"name": "Arrived"}]})");
    data.write("scenes/bad.json", R"({"objects": [{"name": "A", "layer": 3.5}]})");
    support::TestScene scene(data.dir());
    ASSERT_EQ(scene.load("ok"), "");
    // Clears the lines of earlier loads, so the one found below can only come from this request.
    gw::Log::clear();
    scene.engine().loadScene("bad");
    scene.step();
    EXPECT_TRUE(gw::Log::contains("scene 'bad' was not loaded"));
    EXPECT_TRUE(scene.find("Keeper"));
    // Two requests are made before a single step, first for "ok" by its index and then for "next".
    // The scene after the step must be the one asked for last.
    scene.engine().loadScene(0);  // build index
    scene.engine().loadScene("next");
    EXPECT_TRUE(scene.find("Keeper"));  // not before the next frame
    scene.step();
    EXPECT_EQ(scene.engine().sceneName(), "next");
    EXPECT_TRUE(scene.find("Arrived"));
    EXPECT_FALSE(scene.find("Keeper"));
}

namespace {
/// Moves by random steps each frame: two runs with one seed must agree to the last bit.
class Jitter final : public gw::Component {
protected:
    // The braces fix the order of the draws: a braced list is evaluated left to right, so x takes
    // the first number and y the second on every compiler. Plain function arguments have no such
    // order, and the result could then differ between builds.
    void Update() override {
        transform().translate({random().range(-1.0f, 1.0f), random().range(-1.0f, 1.0f), 0});
    }
};
// Runs 20 jittering objects for 50 frames and returns the scene as text. A single draw out of
// order would shift the positions that follow, so comparing the text compares the whole run. The
// log is left out because only the state of the scene is to be compared.
std::string runJitter(uint32_t seed) {
    support::TestScene s(GW_TEST_DATA_DIR, seed);
    for (int i = 0; i < 20; ++i) s.spawn("j" + std::to_string(i))->addComponent<Jitter>();
    s.step(50);
    auto d = gw::dumpScene(s.engine());
    d.erase("log");
    return d.dump();
}
}  // namespace

// The second check gives the first its meaning: a dump that left out positions, or a generator
// that ignored its seed, would pass the equality but fail here.
TEST(Loader, SameSeedSameDump) {
    EXPECT_EQ(runJitter(5), runJitter(5));
    EXPECT_NE(runJitter(5), runJitter(6));
}

// Starts the real program through the shell and reads its exit status. Bad data gives 2 and an
// unknown option 64, so a script can tell them apart. The data check also gives 2, although no
// scene is named and build.json lists only "ok". Two headless frames let the good run end by
// itself.
TEST(Runner, BadDataStopsTheStartWithStatus2) {
    TempData data;
    data.write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    const std::string base = std::string(GW_RUNNER) + " --data " + data.dir() + " --headless --frames 2";
    EXPECT_EQ(WEXITSTATUS(std::system((base + " --scene bad 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((base + " --scene ok 2>/dev/null").c_str())), 0);
    EXPECT_EQ(WEXITSTATUS(std::system((base + " --check-data 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((base + " --bogus 2>/dev/null").c_str())), 64);
}

TEST(Runner, WithoutADisplayAWindowRunSaysSoAndExits1) {
    // Removing the display variables leaves no screen to open, and removing SDL_VIDEODRIVER keeps
    // a driver set in the caller's environment from standing in for one. Standard error is joined
    // to standard output because popen reads only the latter.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(GW_RUNNER) +
                            " --scene Example_Scene --frames 2 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The output is read to its end before pclose, which waits for the program and returns its
    // status. Closing the pipe early could stop the program in the middle of a write and change
    // that status.
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 1);
    EXPECT_NE(out.find("cannot draw"), std::string::npos) << out;
}
