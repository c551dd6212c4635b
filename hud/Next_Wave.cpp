#include "hud/Next_Wave.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "level/Master_Instance.h"
#include "core/names.h"
#include "core/sounds.h"
#include "core/waves.h"
#include "hud/Info_Cards.h"
#include "hud/Rising_Text.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "waves/Waves_Creator_Controller.h"

namespace Quorlin {

namespace {
Waves_Creator_Controller* playback(const gw::Component& c) {
    const gw::ObjectRef o = c.find(names::kInstancePoint);
    return o ? o->getComponent<Waves_Creator_Controller>() : nullptr;
}
Master_Instance* level(const gw::Component& c) {
    const gw::ObjectRef o = c.find(names::kInstancePoint);
    return o ? o->getComponent<Master_Instance>() : nullptr;
}
}  // namespace

const waves* Next_Wave::next() {
    const Waves_Creator_Controller* wc = playback(*this);
    if (!wc) return nullptr;
    if (wc->nextWaveIndex() != cachedIndex_) {
        cachedIndex_ = wc->nextWaveIndex();
        cachedWave_ = wc->nextWave();
        const auto* w = cachedWave_ ? cachedWave_->getComponent<waves>() : nullptr;
        cachedEntry_ = w && !w->pathList.empty() ? find(w->pathList.front() + "0") : gw::ObjectRef();
    }
    return cachedWave_ ? cachedWave_->getComponent<waves>() : nullptr;
}

void Next_Wave::Start() {
    showPreview(false);
    Update();
}

void Next_Wave::Update() {
    const Waves_Creator_Controller* wc = playback(*this);
    const Master_Instance* lv = level(*this);
    // Waiting for the first press, or for the next wave's delay with the last wave fully out.
    // Only where the road has an entry to stand at (a wave on a road without one gets no button).
    available_ = wc && lv && !lv->Finish && next() && cachedEntry_ &&
                 (!wc->started() || (wc->secondsToNextWave() >= 0.0 && lv->waveCount == 0));
    if (auto* canvas = gameObject().getComponent<gw::Canvas>()) canvas->setEnabled(available_);
    if (!available_) {
        hovering_ = false;
        armed_ = false;
        showPreview(false);
        return;
    }
    place();
    if (previewText && hovering_) previewText->text = previewLine();
}

void Next_Wave::place() {
    next();
    if (!cachedEntry_) return;
    gw::Vec3 p = cachedEntry_->transform.position();
    // Inside the view, on the road's first stretch when the entry lies off screen.
    float halfH = 5.4f, halfW = 9.6f, cx = 0.0f, cy = 0.0f;
    if (const gw::Camera* cam = engine().mainCamera()) {
        halfH = cam->orthographicSize;
        // The drawn picture (16:9 inside its black bands), not the whole window: a wide phone
        // would otherwise put the button in a band, a 4:3 window pull it off its road.
        if (const gw::Rect r = cam->pixelRect(engine().screen); r.h > 0.0f) halfW = halfH * r.w / r.h;
        const gw::Vec3 c = cam->transform().position();
        cx = c.x;
        cy = c.y;
    }
    p.x = std::fmin(std::fmax(p.x, cx - halfW + margin), cx + halfW - margin);
    p.y = std::fmin(std::fmax(p.y, cy - halfH + margin), cy + halfH - margin - 0.5f);
    transform().setPosition({p.x, p.y, transform().position().z});
}

std::string Next_Wave::previewLine() {
    const waves* w = next();
    if (!w) return {};
    // Kinds in order of first appearance, with their counts.
    std::vector<std::pair<std::string, int>> kinds;
    for (const std::string& k : w->enemyList) {
        auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& e) { return e.first == k; });
        if (it == kinds.end())
            kinds.emplace_back(k, 1);
        else
            ++it->second;
    }
    std::string line = "Next wave: ";
    for (size_t i = 0; i < kinds.size(); ++i)
        line +=
            (i ? ", " : "") + std::to_string(kinds[i].second) + " " + Info_Cards::enemyName(engine(), kinds[i].first);
    const int bonus = bonusNow();
    if (bonus > 0) line += "\nCall it now: +" + std::to_string(bonus);
    return line;
}

int Next_Wave::bonusNow() const {
    const Waves_Creator_Controller* wc = playback(*this);
    if (!wc || !wc->started()) return 0;
    return bonusFor(wc->secondsToNextWave(), bonusPerSecond);
}

int Next_Wave::bonusFor(double secondsSkipped, float perSecond) {
    return secondsSkipped > 0.0 ? int(std::floor(secondsSkipped * double(perSecond) + 1e-6)) : 0;
}

int Next_Wave::Call() {
    Waves_Creator_Controller* wc = playback(*this);
    Master_Instance* lv = level(*this);
    if (!wc || !lv || !available_) return 0;
    gw::playSound(engine(), sound::ButtonPress);
    if (!wc->started()) {
        wc->StartPlaying();  // the same as "Jump"
        return 0;
    }
    const int bonus = bonusNow();
    if (wc->launchNextWaveNow() < 0.0) return 0;
    if (bonus > 0) {
        lv->addMoney(bonus);
        gw::playSound(engine(), sound::Coin);
        Rising_Text::spawn(engine(), "+" + std::to_string(bonus), transform().position());
    }
    available_ = false;
    showPreview(false);
    return bonus;
}

void Next_Wave::showPreview(bool on) {
    if (preview) preview->setActive(on);
    if (on && previewText) previewText->text = previewLine();
}

void Next_Wave::OnMouseOver() {
    if (!hovering_) {
        hovering_ = true;
        hoverSince_ = engine().frameCount();
        showPreview(true);
    }
}

void Next_Wave::OnMouseExit() {
    hovering_ = false;
    armed_ = false;
    showPreview(false);
}

// A press with the preview already up (a hover before, or a first tap) calls the wave; a tap
// that only brought the pointer here shows the preview.
void Next_Wave::OnMouseDown() { armed_ = hovering_ && engine().frameCount() > hoverSince_; }

void Next_Wave::OnMouseUpAsButton() {
    if (armed_) Call();
    armed_ = false;
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Next_Wave, GW_FIELDS(bonusPerSecond, margin, preview, previewText), GW_METHODS(Call))
