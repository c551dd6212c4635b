#pragma once
// The social-network layer: initialised once at start-up with defaults. The game ships no
// network code; this keeps the call site and reports what it did.
#include <string>

namespace gw::social {

struct InitOptions {
    bool statusCallback = false;      // no completion callback
    bool visibilityCallback = false;  // no callback when the game is hidden or shown
    bool authResponse = false;        // no authentication response
};

/// Initialises the layer; a second call does nothing. Logs one line.
void init(const InitOptions& options = {});
bool initialized();
/// For tests: back to not initialised.
void reset();

}  // namespace gw::social
