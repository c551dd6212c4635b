/*
 * Keeps one process-wide flag: the first init() sets it and logs a line, and later calls return
 * early until reset() clears it. The options only affect the wording of that line.
 */
#include "platform/social.h"

#include "platform/log.h"

namespace gw::social {

namespace {
bool g_initialized = false;
}

void init(const InitOptions& options) {
    if (g_initialized) return;
    g_initialized = true;
    Log::info(std::string("social layer initialised (offline; callbacks: ") +
              (options.statusCallback || options.visibilityCallback || options.authResponse ? "some" : "none") + ")");
}

bool initialized() { return g_initialized; }
void reset() { g_initialized = false; }

}  // namespace gw::social
