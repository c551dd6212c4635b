#pragma once
// The scene as JSON, for --dump and tests: objects, components and their public fields.
#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace gw {

/// Every object in creation order with its transform and components, plus frame, time and log.
nlohmann::json dumpScene(const Engine& engine);
/// One object's entry (as in dumpScene).
nlohmann::json dumpObject(const Engine& engine, const GameObject& go);

}  // namespace gw
