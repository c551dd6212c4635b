/*
 * Fades the logo through its alpha, which Update() moves every frame as sw1 (out) and sw2 (in)
 * tell it. The scheduled fade methods turn these flags around, and sw3 makes the second fade-out
 * the one that leads to NextScene().
 */
#include "scenes/Load_Scene.h"

#include "core/names.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

void Load_Scene::Start() {
    setLayer();
    logo = find(names::kLogo);
    logo_ = find(names::kLogoUnder);
    logoSprite = gw::Ref<gw::SpriteRenderer>(logo_->getComponent<gw::SpriteRenderer>());
    schedule("fade_out_Logo", 1.0f);
    if (!logoSprite) {
        // Without the sprite no fade ever runs: go on to the menu rather than stay here.
        gw::Log::error("Load_Scene on \"" + gameObject().path() +
                       "\": no object \"logo_\" with a SpriteRenderer; the logo is skipped");
        schedule("NextScene", 1.0f);
    }
}

void Load_Scene::Update() {
    gw::SpriteRenderer* sprite = logoSprite.get();
    if (!sprite) return;
    float a = sprite->color.a;
    // The step is taken while alpha is still 0 or more, so the fade ends just below 0 and this
    // test then stops it.
    if (a >= 0.0f && sw1) {
        a -= 0.01f;
        sprite->color.a = a;
        // Once sw3 is set no return is scheduled, so the last fade-out stays out.
        if (!sw3) schedule("fade_in_Logo", 3.0f);
    }
    if (a <= 1.0f && sw2) {
        sprite->color.a = a + 0.01f;
        sw3 = true;
        schedule("fade_out_Logo", 3.0f);
    }
}

void Load_Scene::fade_out_Logo() {
    // False on the first call, which only starts the fade.
    if (sw3) {
        schedule("NextScene", 1.0f);
        destroy(logo);
    }
    sw1 = true;
    sw2 = false;
}

void Load_Scene::fade_in_Logo() {
    sw1 = false;
    sw2 = true;
}

void Load_Scene::NextScene() { engine().loadScene("MainMenu"); }

void Load_Scene::setLayer() {
    const int layer = engine().layerIndex("UI");
    if (layer < 0) {
        gw::Log::warning("No ''UI'' layer was found, please create it on Inspector");
        return;
    }
    gameObject().setLayer(layer);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Load_Scene, GW_NO_FIELDS, GW_METHODS(fade_out_Logo, fade_in_Logo, NextScene, setLayer))
