// The engine's delayed calls (a component's method named in its GW_METHODS, called after a delay in
// game time) and routines (coroutines resumed when their wait is over), run after the per-frame callbacks.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace gw {

void Engine::schedule(Component& c, std::string_view method, float seconds) {
    // The method is looked up now, so a wrong name is reported where the call is made and not when
    // the delay ends.
    const TypeInfo* t = c.attachedType();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        Log::error((t ? t->name : std::string("component")) + " has no method '" + std::string(method) +
                   "' to call later; add it to the class's GW_METHODS");
        return;
    }
    // An infinite, NaN or negative delay becomes zero, which still waits for a later frame because
    // of the frame number stored with the call.
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    calls_.push_back(Call{time_.gameTime + double(seconds), ++callSeq_, time_.frameCount, c.slot_,
                          c.handleGeneration(), m});
    // With std::greater the heap keeps its smallest entry at the front, where runDue looks for the
    // next call.
    std::push_heap(calls_.begin(), calls_.end(), std::greater<>{});
}

void Engine::cancel(Component& c, std::string_view method) {
    const auto gen = c.handleGeneration();
    const auto before = calls_.size();
    // Removes every pending call of that name on this component. The generation is compared along
    // with the slot, so calls left by an earlier holder of the slot do not match. Erasing breaks
    // the heap order, hence the rebuild.
    std::erase_if(calls_, [&](const Call& k) {
        return k.compIndex == c.slot_ && k.compGen == gen && k.method->name == method;
    });
    if (calls_.size() != before) std::make_heap(calls_.begin(), calls_.end(), std::greater<>{});
}

void Engine::cancelAll(Component& c) {
    const auto gen = c.handleGeneration();
    const auto before = calls_.size();
    std::erase_if(calls_, [&](const Call& k) { return k.compIndex == c.slot_ && k.compGen == gen; });
    if (calls_.size() != before) std::make_heap(calls_.begin(), calls_.end(), std::greater<>{});
}

bool Engine::isScheduled(const Component& c, std::string_view method) const {
    const auto gen = c.handleGeneration();
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& k) {
        return k.compIndex == c.slot_ && k.compGen == gen && k.method->name == method;
    });
}

// Scans all calls, since the heap only orders its front. At game time 10, calls due at 12.5 and 11
// give 1; an overdue call gives 0, and none gives -1.
double Engine::secondsUntil(const Component& c, std::string_view method) const {
    const auto gen = c.handleGeneration();
    double best = -1.0;
    for (const Call& k : calls_)
        if (k.compIndex == c.slot_ && k.compGen == gen && k.method->name == method && (best < 0.0 || k.due < best))
            best = k.due;
    return best < 0.0 ? -1.0 : std::max(0.0, best - time_.gameTime);
}

void Engine::startRoutine(Component& host, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // The routine runs at once up to its first suspension. One that finishes there is destroyed
    // here and never listed; otherwise the list owns the handle.
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back(RoutineEntry{h, host.slot_, host.handleGeneration(),
                                     time_.gameTime + double(std::max(0.0f, h.promise().waitSeconds)),
                                     time_.frameCount});
}

void Engine::runDue() {
    const double now = time_.gameTime + kTimeEpsilon;
    const uint64_t frame = time_.frameCount;
    while (!calls_.empty()) {
        const Call& top = calls_.front();
        if (top.due > now || top.frame >= frame) break;
        std::pop_heap(calls_.begin(), calls_.end(), std::greater<>{});
        // Copied and removed before the call, because the method may schedule or cancel and so
        // change the heap.
        const Call call = calls_.back();
        calls_.pop_back();
        Component* c = resolve({call.compIndex, call.compGen});
        // A call whose component is gone or being destroyed is dropped, as it has already left the
        // heap.
        if (!c || c->owner_->destroying_) continue;
        call.method->call(*c);
    }
    bool anyDone = false;
    // The count is fixed up front, so routines started during this pass are not visited until the
    // next.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry e = routines_[i];
        if (!e.handle || e.due > now || e.frame >= frame) continue;
        Component* host = resolve({e.compIndex, e.compGen});
        if (!host || host->owner_->destroying_) {
            e.handle.destroy();
            // Only emptied here, so the indexes stay valid during the loop; the entries are erased
            // after it.
            routines_[i].handle = {};
            anyDone = true;
            continue;
        }
        e.handle.resume();  // may start other routines: routines_ may grow, so re-index after
        if (e.handle.done()) {
            e.handle.destroy();
            routines_[i].handle = {};
            anyDone = true;
        } else {
            // The next wait counts from the current time, not from the old due time: due at 5.0
            // but resumed at 5.02, a wait of 1 ends at 6.02.
            routines_[i].due = time_.gameTime + double(std::max(0.0f, e.handle.promise().waitSeconds));
            routines_[i].frame = frame;
        }
    }
    if (anyDone) std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

}  // namespace gw
