// Every test process gets a per-user folder of its own, so that no test reads or writes the
// player's settings and tests running side by side never share a settings file; the game
// processes a test starts inherit it. SDL runs on its dummy video and audio drivers.
#include <cstdlib>

#include "support/temp_folder.h"

namespace {

struct TestEnvironment {
    support::TempFolder pref{"gw-test-pref-"};
    TestEnvironment() {
        ::setenv("GATEWARDEN_PREF_DIR", pref.str().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const TestEnvironment environment;

}  // namespace
