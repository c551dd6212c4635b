#pragma once
// The wave editor scene, loaded and set up, with shortcuts to its fields and entries.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/waves.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "support/test_scene.h"
#include "editor/WavesEditorController.h"

namespace editor_test {

/// An enemy template's own walking speed and life, read from its file.
struct TemplateNumbers {
    float speed = 0;
    int life = 0;
};
inline TemplateNumbers templateNumbers(const std::string& kind) {
    std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/resources/Enemies/" + kind + ".json");
    const nlohmann::json t = nlohmann::json::parse(in);
    TemplateNumbers out;
    for (const nlohmann::json& c : t["components"]) {
        if (c["type"] == "PathFollower") out.speed = c["speed"].get<float>();
        if (c["type"] == "Enemies_Controller") out.life = c["life"].get<int>();
    }
    return out;
}

class WaveEditor : public ::testing::Test {
protected:
    void SetUp() override {
        gw::Log::clear();
        ASSERT_EQ(scene.load("WaveEditor"), "");
        scene.step();
        controller = scene.find("Editor")->getComponent<Quorlin::WavesEditorController>();
        ASSERT_NE(controller, nullptr);
    }
    gw::InputField& field(const std::string& name) {
        gw::InputField* f = scene.find(name)->getComponent<gw::InputField>();
        EXPECT_NE(f, nullptr) << name;
        return f ? *f : dummy;
    }
    /// Adds a wave of `count` enemies of `kind` on `road` through the count field and the
    /// editor's choices (which must offer them).
    void add(const std::string& count, const std::string& kind = "enemy1", const std::string& road = "r1") {
        field("CountField").text = count;
        EXPECT_TRUE(controller->chooseKind(kind)) << kind;
        EXPECT_TRUE(controller->chooseRoad(road)) << road;
        controller->Add();
    }
    std::string message() { return scene.find("EditorMessage")->getComponent<gw::Text>()->text; }
    std::string caption(const std::string& button) {
        return scene.find(button)->findChild("caption")->getComponent<gw::Text>()->text;
    }
    Quorlin::waves* wave(int i) {
        gw::ObjectRef go = scene.find("wave" + std::to_string(i));
        return go ? go->getComponent<Quorlin::waves>() : nullptr;
    }
    /// The listed rows: objects tagged "Respawn" that are not being removed.
    std::vector<gw::ObjectRef> rows() {
        std::vector<gw::ObjectRef> out;
        for (gw::ObjectRef r : scene.engine().findGameObjectsWithTag("Respawn"))
            if (!r->destroying()) out.push_back(r);
        return out;
    }
    void press(gw::ObjectRef go) {
        const gw::Vec3 p = go->transform.position();
        scene.click({p.x, p.y});
    }

    support::TestScene scene;
    Quorlin::WavesEditorController* controller = nullptr;
    gw::InputField dummy;
};

}  // namespace editor_test
