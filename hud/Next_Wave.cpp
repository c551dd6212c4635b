#include "hud/Next_Wave.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "level/Master_Instance.h"
#include "core/names.h"
#include "core/sounds.h"
#include "core/waves.h"
#include "hud/Info_Cards.h"
#include "hud/card_layout.h"
#include "hud/Rising_Text.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "platform/ui.h"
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
    if (preview)
        for (gw::GameObject* ch : preview->transform.children())
            if (ch->name() == names::kCardBack) {
                previewMinW_ = 6.0f * std::fabs(ch->transform.localScale().x);
                previewMinH_ = 4.0f * std::fabs(ch->transform.localScale().y);
            }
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
    // A panel up (the end panel, the pause menu, the settings) leaves no preview drawn behind it.
    if (!available_ || gw::shownModal(engine())) {
        hovering_ = false;
        armed_ = false;
        showPreview(false);
        if (!available_) return;
    }
    place();
    if (previewText && hovering_) layoutPreview(previewLine());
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
            (i ? ", " : "") + std::to_string(kinds[i].second) + " " + Info_Cards::enemyName(engine(), kinds[i].first, kinds[i].second);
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
    if (on && previewText) layoutPreview(previewLine());
}

void Next_Wave::layoutPreview(const std::string& line) {
    // The plate grows to its text (broken to lines no wider than the picture allows) and stands
    // under the button, or over it at the bottom of the picture, whole inside the picture.
    constexpr float kBackW = 6.0f, kBackH = 4.0f;  // ui/panel.svg at scale 1, and its frame
    constexpr float kInsetX = 26.0f / 600.0f, kInsetTop = 26.0f / 400.0f, kInsetBottom = 31.0f / 400.0f;
    constexpr float kPadX = 0.2f, kPadY = 0.1f, kClear = 0.12f, kBelow = 1.05f, kMaxWidth = 9.0f;
    if (!previewText) return;
    const float fs = previewText->fontSize;
    const std::string text = card_layout::wrap(line, fs, kMaxWidth);
    previewText->text = text;
    if (!preview) return;
    const float w = std::fmax(previewMinW_, (card_layout::textWidth(text, fs) + 2 * kPadX) / (1 - 2 * kInsetX));
    const float innerH = float(card_layout::lineCount(text)) * fs + 2 * kPadY;
    const float h = std::fmax(previewMinH_, innerH / (1 - kInsetTop - kInsetBottom));
    const float mid = h / 2 - kInsetTop * h - h * (1 - kInsetTop - kInsetBottom) / 2;  // the parchment's middle
    for (gw::GameObject* ch : preview->transform.children())
        if (ch->name() == names::kCardBack) {
            const gw::Vec3 s = ch->transform.localScale();
            ch->transform.setLocalScale({w / kBackW, h / kBackH, s.z});
            ch->transform.setLocalPosition({0, -mid, ch->transform.localPosition().z});
        }
    const card_layout::View view = card_layout::viewOf(engine());
    const gw::Vec3 b = transform().position();
    gw::Vec2 at{b.x, b.y - kBelow};
    if (at.y - h / 2 < view.bottom() + kClear) at.y = b.y + kBelow;
    at = card_layout::keepInside(at, w, h, view, kClear);
    preview->transform.setPosition({at.x, at.y, preview->transform.position().z});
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
