/*
 * Helpers for scene objects: child lookup, layers, depth from y, a click pulse and progress bars.
 * Those that take an object leave the scene unchanged when the reference is empty.
 */
#include "core/master.h"

#include <string>

#include "core/names.h"
#include "core/ProgressBar.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite.h"

namespace Quorlin {

gw::ObjectRef master::getChildFrom(std::string_view name, gw::ObjectRef from) {
    if (!from) return {};
    // Searches direct children only and doesn't stop at the first match, so among duplicate names
    // the last child wins.
    gw::ObjectRef found;
    for (gw::GameObject* child : from->transform.children())
        if (child->name() == name) found = child->ref();
    return found;
}

void master::setLayer(std::string_view name, gw::ObjectRef go) {
    if (!go) return;
    const int layer = go->engine().layerIndex(name);
    if (layer >= 0) go->setLayer(layer);
}

// With an increment of 0.02, a y of 3 gives a z of 3.02; the old z is dropped.
gw::Vec3 master::setThisZ(gw::Vec3 vec, float increment) { return {vec.x, vec.y, vec.y + increment}; }

void master::isHide(gw::ObjectRef go) {
    if (!go) return;
    if (auto* sprite = go->getComponent<gw::SpriteRenderer>()) sprite->color.a = 0.5f;
}

void master::ClickEffect(gw::ObjectRef go, gw::Component& instance) {
    if (!go) return;
    const gw::Vec3 s = go->transform.localScale();
    go->transform.setLocalScale({s.x / 1.2f, s.y / 1.2f, s.z / 1.2f});
    instance.startRoutine(ReturnEffect(go));
}

gw::Routine master::ReturnEffect(gw::ObjectRef go) {
    co_await gw::wait(0.1f);
    // The object may have been destroyed during the wait.
    if (!go) co_return;
    const gw::Vec3 s = go->transform.localScale();
    go->transform.setLocalScale({s.x * 1.2f, s.y * 1.2f, s.z * 1.2f});
}

void master::Instantiate_Progressbar(float time_, gw::ObjectRef parent_) {
    if (!parent_) return;
    const gw::ObjectRef anchor = getChildFrom(names::kOpened, parent_);
    if (!anchor) {
        gw::Log::error("\"" + parent_->path() + "\" has no child \"opened\" to carry a progress bar; none is shown");
        return;
    }
    const gw::Vec3 at = anchor->transform.position();
    gw::ObjectRef bar = parent_->engine().instantiate(names::tpl::kProgressBar, {at.x, at.y, at.y - 3.0f});
    if (!bar) return;  // the engine has logged why
    bar->setName(names::kProgressBar);
    // ProgressBar::Start derives its step count from `time`, so it must be set before that runs.
    if (gw::GameObject* fill = getChildFrom(names::kBar, bar).get()) {
        if (auto* progress = fill->getComponent<ProgressBar>()) progress->time = time_;
    } else {
        gw::Log::error("template Buttons/ProgressBar has no child \"bar\" with a ProgressBar");
    }
    bar->transform.setParent(parent_, true);
}

}  // namespace Quorlin
