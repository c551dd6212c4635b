// Component base: engine shortcuts that every behaviour uses.
#include "platform/component.h"

#include "platform/detail/block_pool.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace gw {

namespace {
// Shortcuts on a detached component (behind a stale handle) do nothing and return empty values.
Engine* engineOf(const GameObject* owner) { return owner && owner->live() ? &owner->engine() : nullptr; }
}  // namespace

void* Component::operator new(std::size_t size) { return detail::allocateObject(size); }
void Component::operator delete(void* p, std::size_t size) noexcept { detail::releaseObject(p, size); }

Component::~Component() {
    // Slot 0 means no handle was ever given, so there is nothing to release.
    if (slot_) detail::componentSlots().release(slot_);
}

uint32_t Component::handleGeneration() const { return gen_; }

const TypeInfo& Component::typeInfo() const {
    // typeid sees the most derived class only while the object is whole; inside a base constructor
    // or destructor it would name that base.
    return TypeRegistry::instance().ensure(typeid(*this), typeid(*this).name());
}

// Attached is when the engine gave it a handle slot (the inert stand-in's components have none).
const TypeInfo* Component::attachedType() const { return slot_ ? &typeInfo() : nullptr; }

// Setting the same value again returns early, so the engine hears of real changes only. The flag
// is stored first and is kept even when there is no engine to tell.
void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (Engine* eng = engineOf(owner_)) eng->componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    // The owner is tested for null and then for being live before its other state is read.
    return enabled_ && owner_ && owner_->live() && !owner_->destroying() && owner_->activeInHierarchy();
}

ObjectRef Component::find(std::string_view name) const {
    Engine* eng = engineOf(owner_);
    return eng ? eng->find(name) : ObjectRef();
}

const Time& Component::time() const {
    static const Time idle;
    Engine* eng = engineOf(owner_);
    return eng ? eng->time() : idle;
}

Random& Component::random() const {
    // One generator shared by all detached components. It keeps its state between calls, and
    // drawing from it leaves the engine's own sequence untouched.
    static Random idle;
    Engine* eng = engineOf(owner_);
    return eng ? eng->random() : idle;
}

const Input& Component::input() const {
    Engine* eng = engineOf(owner_);
    if (eng) return eng->input();
    // Built only when a detached component first asks for input.
    static const Input idle;
    return idle;
}

ObjectRef Component::instantiate(std::string_view resourcePath, Vec3 position) const {
    Engine* eng = engineOf(owner_);
    return eng ? eng->instantiate(resourcePath, position) : ObjectRef();
}

void Component::destroy(ObjectRef obj) const {
    if (Engine* eng = engineOf(owner_)) eng->destroy(obj);
}

void Component::schedule(std::string_view method, float seconds) {
    if (Engine* eng = engineOf(owner_)) eng->schedule(*this, method, seconds);
}

void Component::cancel(std::string_view method) {
    if (Engine* eng = engineOf(owner_)) eng->cancel(*this, method);
}

void Component::cancelAll() {
    if (Engine* eng = engineOf(owner_)) eng->cancelAll(*this);
}

double Component::secondsUntil(std::string_view method) const {
    Engine* eng = engineOf(owner_);
    // Negative is also the answer for no pending call, so callers need no separate case for a
    // detached component; 0 would read as due now.
    return eng ? eng->secondsUntil(*this, method) : -1.0;
}

bool Component::isScheduled(std::string_view method) const {
    Engine* eng = engineOf(owner_);
    return eng && eng->isScheduled(*this, method);
}

void Component::startRoutine(Routine routine) {
    if (Engine* eng = engineOf(owner_)) eng->startRoutine(*this, std::move(routine));
}

namespace detail {
// One shared instance with no owner and slot 0, so the engine shortcuts above do nothing on it and
// attachedType gives null. Its own fields are still writable, so a change such as
// setEnabled(false) stays for whoever reaches it next.
Component& inertComponentBase() {
    struct Inert final : Component {};
    static Inert c;
    return c;
}
}  // namespace detail

}  // namespace gw
