#include "platform/events.h"

#include <algorithm>

#include "platform/component.h"

namespace gw {

namespace {

bool exists(uint32_t index, uint32_t generation) {
    return detail::componentSlots().get(index, generation) != nullptr;
}

}  // namespace

std::unordered_map<std::type_index, std::vector<Events::RunWide>>& Events::runWide() {
    static std::unordered_map<std::type_index, std::vector<RunWide>> all;
    return all;
}

void Events::add(std::type_index type, const Component& owner, Erased call) {
    listeners_[type].push_back(
        {owner.handleIndex(), owner.handleGeneration(), std::make_shared<const Erased>(std::move(call))});
}

void Events::deliver(std::type_index type, const void* event) {
    if (auto it = runWide().find(type); it != runWide().end())
        for (const RunWide& listener : it->second) listener(engine_, event);
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    ++delivering_;
    // By index and up to today's count: a listener added meanwhile waits for the next event, and a
    // vector that grows under us is never walked through a stale iterator.
    const size_t count = it->second.size();
    for (size_t i = 0; i < count; ++i) {
        std::vector<Listener>& list = listeners_[type];
        if (!exists(list[i].index, list[i].generation)) continue;
        std::shared_ptr<const Erased> call = list[i].call;  // the listener may subscribe and grow the list
        (*call)(event);
    }
    if (--delivering_ == 0) {
        std::vector<Listener>& list = listeners_[type];
        std::erase_if(list, [](const Listener& l) { return !exists(l.index, l.generation); });
    }
}

void Events::forgetRemoved() {
    if (delivering_ > 0) return;
    for (auto& [type, list] : listeners_)
        std::erase_if(list, [](const Listener& l) { return !exists(l.index, l.generation); });
}

size_t Events::alive(std::type_index type) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const Listener& l) { return exists(l.index, l.generation); }));
}

}  // namespace gw
