// The start of a window run on a machine without a display: the display is checked before any
// audio device is opened, so nothing but the one line about the display is printed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/runner.h"
#include "tests/support/temp_folder.h"

namespace {

/// A window run of three frames with `env` before the command; what it printed, and its status.
std::string windowRun(const std::string& env, int& status) {
    support::TempFolder pref, out;
    const std::string log = (out.path() / "out.txt").string();
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY GATEWARDEN_PREF_DIR=\"" + pref.str() + "\" " + env +
                            " SDL_AUDIODRIVER=alsa timeout 60 \"" + GW_RUNNER + "\" --scene Example_Scene --frames 3 --data \"" +
                            GW_TEST_DATA_DIR + "\" >\"" + log + "\" 2>&1";
    const int raw = std::system(cmd.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return support::readText(log);
}

size_t linesWith(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        n += text.substr(at, end - at).find(fragment) != std::string::npos;
    }
    return n;
}

TEST(StartUp, WithoutADisplayTheGameStopsBeforeOpeningAudio) {
    // No X server to reach: the display is missing, and audio must not even be tried.
    int status = 0;
    const std::string printed = windowRun("SDL_VIDEODRIVER=x11", status);
    EXPECT_EQ(status, 1) << printed;
    EXPECT_NE(printed.find("cannot draw"), std::string::npos) << printed;
    EXPECT_EQ(linesWith(printed, "audio"), 0u) << printed;
    EXPECT_EQ(linesWith(printed, "ALSA"), 0u) << printed;
}

TEST(StartUp, WithoutASoundCardTheGameSaysSoInOneLine) {
    if (std::filesystem::exists("/proc/asound/cards")) GTEST_SKIP() << "this machine has a sound card";
    // A window on the dummy video driver goes on to open audio; ALSA finds no card.
    int status = 0;
    const std::string printed = windowRun("SDL_VIDEODRIVER=dummy", status);
    EXPECT_EQ(status, 0) << printed;
    EXPECT_EQ(linesWith(printed, "audio"), 1u) << printed;
    EXPECT_EQ(linesWith(printed, "ALSA lib"), 0u) << "the sound library's own lines" << printed;
}

}  // namespace
