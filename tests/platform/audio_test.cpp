// The audio seam: the sound table, play counts, the player's volumes, and every file played on a
// dummy device.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dump.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "support/test_scene.h"

namespace {

namespace fs = std::filesystem;

// Runs the audio system in two modes: without a device, where counts, names, volumes and the
// current track are checked, and with one, where SDL opens the driver named in SDL_AUDIODRIVER.
// SDL reads that variable when its audio starts, so a test sets it before it builds Audio. The
// variable belongs to the whole process, so the tests that choose alsa or disk put dummy back
// afterwards. The log is shared as well, and is cleared before its lines are counted or searched.
TEST(Audio, CountsEveryPlayOfAKnownEffectAndLogsAnUnknownOnce) {
    support::TestScene scene;
    gw::Engine& e = scene.engine();
    auto& audio = e.addSystem<gw::Audio>(e, false);
    EXPECT_FALSE(audio.deviceOpen());
    gw::Log::clear();
    gw::playSound(e, "hit");
    gw::playSound(e, "hit");
    audio.setMuted(true);
    gw::playSound(e, "coin");  // muted: still counted
    gw::playSound(e, "no_such_sound");
    gw::playSound(e, "no_such_sound");
    EXPECT_EQ(audio.playCounts().at("hit"), 2);
    EXPECT_EQ(audio.playCounts().at("coin"), 1);
    // Uses count because at() would throw for a name that was never entered.
    EXPECT_EQ(audio.playCounts().count("no_such_sound"), 0u);
    long unknown = 0;
    for (const gw::LogLine& l : gw::Log::lines()) unknown += l.text.find("no_such_sound") != std::string::npos;
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(gw::dumpScene(e)["sounds"], (nlohmann::json{{"coin", 1}, {"hit", 2}}));
}

TEST(Audio, EveryEffectAndTrackOfTheTableHasItsFile) {
    // The table is parsed here a second time, apart from the audio system, so an entry the system
    // refused shows up as a missing effect or track.
    std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/audio/sounds.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    support::TestScene scene;
    auto& audio = scene.engine().addSystem<gw::Audio>(scene.engine(), false);
    for (const char* section : {"effects", "music"})
        for (auto it = table[section].begin(); it != table[section].end(); ++it) {
            SCOPED_TRACE(it.key());
            // The "file" paths start at the data folder, not at the audio folder beside the table.
            EXPECT_TRUE(fs::is_regular_file(std::string(GW_TEST_DATA_DIR) + "/" + it->at("file").get<std::string>()));
            EXPECT_TRUE(std::string(section) == "effects" ? audio.hasEffect(it.key()) : audio.hasMusic(it.key()));
        }
    // Listed by hand because the loop above only sees what the table holds: an effect deleted from
    // it would go unnoticed there.
    for (const char* effect :
         {"arrow_shot", "bolt_cast", "hit", "enemy_death", "coin", "build_started", "tower_finished", "sell",
          "upgrade_bought", "life_lost", "wave_horn", "rune_cast", "knight_strike", "victory", "defeat", "button"})
        EXPECT_TRUE(audio.hasEffect(effect)) << effect;
}

TEST(Audio, BadTableEntriesAreRefusedWithTheirName) {
    const fs::path dir = fs::temp_directory_path() / ("gw-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    std::ofstream(dir / "build.json") << R"({"scenes": []})";
    // One entry is too loud, one has no file, and "ok" leaves out the volume, which is allowed. No
    // wav file exists in this folder, so "ok" also shows that loading the table without a device
    // does not demand one.
    std::ofstream(dir / "audio/sounds.json")
        << R"({"effects": {"loud": {"file": "audio/a.wav", "volume": 3}, "nofile": {"volume": 0.5},
                           "ok": {"file": "audio/ok.wav"}}})";
    {
        // The block ends the scene before its data folder is deleted.
        support::TestScene scene(dir.string());
        gw::Log::clear();
        auto& audio = scene.engine().addSystem<gw::Audio>(scene.engine(), false);
        EXPECT_TRUE(gw::Log::contains("effects/loud: \"volume\" must be a number from 0 to 1"));
        EXPECT_TRUE(gw::Log::contains("effects/nofile: needs"));
        EXPECT_FALSE(audio.hasEffect("loud"));
        // A bad entry is dropped alone; the good ones beside it stay.
        EXPECT_TRUE(audio.hasEffect("ok"));
    }
    fs::remove_all(dir);
}

TEST(Audio, VolumesComeFromTheStoredSettingsAndAreClamped) {
    support::TestScene scene;
    gw::Engine& e = scene.engine();
    // Stored before the system is added, since it takes its volumes from the settings as it is
    // created. The 7 comes out as 1, and the -1 set later as 0.
    e.settings().setFloat(gw::Audio::kMusicVolumeKey, 0.25f);
    e.settings().setFloat(gw::Audio::kEffectsVolumeKey, 7.0f);
    e.settings().setBool(gw::Audio::kMutedKey, true);
    auto& audio = e.addSystem<gw::Audio>(e, false);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    EXPECT_TRUE(audio.muted());
    audio.setMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.0f);
    audio.setMuted(false);
    ASSERT_TRUE(audio.saveSettings());
    // The fallbacks passed here, 1 and true, are the opposite of what is expected, so a value that
    // was never saved fails the test.
    EXPECT_FLOAT_EQ(e.settings().getFloat(gw::Audio::kMusicVolumeKey, 1.0f), 0.0f);
    EXPECT_FALSE(e.settings().getBool(gw::Audio::kMutedKey, true));
}

TEST(Audio, AMusicComponentAsksForItsTrackOnce) {
    support::TestScene scene;
    auto& audio = scene.engine().addSystem<gw::Audio>(scene.engine(), false);
    gw::ObjectRef o = scene.spawn("music");
    // Only the track name is set; the component asks for it by itself during the step.
    scene.add<gw::Music>(o).track = "menu";
    scene.step();
    EXPECT_EQ(audio.music(), "menu");
    audio.playMusic("menu");  // the same again keeps it
    EXPECT_EQ(audio.music(), "menu");
    audio.stopMusic();
    EXPECT_EQ(audio.music(), "");
}

}  // namespace

namespace {

TEST(Audio, OnADeviceEveryFileDecodesAndPlays) {
    // The dummy driver is a device that plays into nothing; a machine without it plays silently.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    support::TestScene scene;
    gw::Log::clear();
    auto& audio = scene.engine().addSystem<gw::Audio>(scene.engine(), true);
    // Without a device the test still requires the log to say so before it skips.
    if (!audio.deviceOpen()) {
        EXPECT_TRUE(gw::Log::contains("no audio device"));
        GTEST_SKIP() << "no audio driver here";
    }
    std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/audio/sounds.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    // Nothing is checked play by play: a file that fails to decode is expected to leave an error
    // line, which the loop at the end looks for.
    for (auto it = table["effects"].begin(); it != table["effects"].end(); ++it) audio.play(it.key());
    for (auto it = table["music"].begin(); it != table["music"].end(); ++it) audio.playMusic(it.key());
    audio.setMuted(true);
    audio.setMuted(false);
    for (const gw::LogLine& l : gw::Log::lines()) EXPECT_NE(l.level, gw::LogLevel::Error) << l.text;
}

// While the game is away from the screen the music holds (on the device too) and goes on when it
// comes back; the track asked for stays the same.
TEST(Audio, MusicHoldsWhileTheGameIsAway) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    support::TestScene scene;
    auto& audio = scene.engine().addSystem<gw::Audio>(scene.engine(), true);
    audio.playMusic("menu");
    scene.step();
    EXPECT_FALSE(audio.away());
    using W = gw::WindowEvent;
    // Every way of leaving is paired with its own way back, and each round must end with the music
    // running, or the next would start from a paused state.
    for (const auto& [away, back] : {std::pair{W::FocusLost, W::FocusGained}, std::pair{W::Minimized, W::Restored},
                                     std::pair{W::Background, W::Foreground}}) {
        SCOPED_TRACE(gw::windowEventName(away));
        scene.input().windowEvent(away);
        scene.step();
        EXPECT_TRUE(audio.away());
        // Asks SDL_mixer itself, which only means something with an open device; the checks on
        // away() hold without one.
        if (audio.deviceOpen()) {
            EXPECT_EQ(Mix_PausedMusic(), 1);
        }
        scene.input().windowEvent(back);
        scene.step();
        EXPECT_FALSE(audio.away());
        if (audio.deviceOpen()) {
            EXPECT_EQ(Mix_PausedMusic(), 0);
        }
        EXPECT_EQ(audio.music(), "menu");
    }
}

TEST(Audio, WithoutASoundCardTheGameSaysSoInOneLine) {
    // Once SDL's audio is running, a new driver name is no longer read, so the test would not
    // reach ALSA.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio already open in this process";
    if (fs::exists("/proc/asound/cards")) GTEST_SKIP() << "this machine has a sound card";
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);  // the one a desktop without sound falls back to
    support::TestScene scene;
    gw::Engine& e = scene.engine();
    // Everything written to stderr while the device is tried, ALSA's own lines included.
    const fs::path out = fs::temp_directory_path() / ("gw-audio-stderr-" + std::to_string(::getpid()));
    // Flushed first so that text still waiting in the buffer goes to the real stderr and not into
    // the captured file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real stderr; without it there would be no way back after
    // the dup2 below.
    const int saved = ::dup(2);
    const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    bool open = false;
    {
        // Built directly in a block, not added to the engine, so that it is also destroyed while
        // stderr is still captured.
        gw::Audio audio(e, true);
        open = audio.deviceOpen();
    }
    // Pushes the last buffered text into the file before descriptor 2 is given back.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    fs::remove(out);
    // The skip waits until stderr and the driver name are restored and the file is removed, so
    // later tests are unaffected.
    if (open) GTEST_SKIP() << "ALSA found a device after all";
    // Exactly one line: ALSA's own messages would add to the count. Being an ASSERT, it also keeps
    // lines[0] below from being read on an empty list.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + " / " + lines.back());
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
}

}  // namespace

namespace {

// The mix of a busy moment (loud music, every effect at once, a volley of one effect) as SDL's
// disk driver writes it: floating-point frames, none of them reaching full scale.
TEST(Audio, ABusyMixNeverReachesFullScaleAndOneEffectKeepsAFewVoices) {
    const fs::path raw = fs::temp_directory_path() / ("gw-mix-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
        // The scene lives in this block so that the audio system is gone before the raw file is
        // read.
        support::TestScene scene;
        auto& audio = scene.engine().addSystem<gw::Audio>(scene.engine(), true);
        if (!audio.deviceOpen()) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            GTEST_SKIP() << "no disk audio driver here";
        }
        audio.setMusicVolume(1.0f);
        audio.setEffectsVolume(1.0f);
        audio.playMusic("level");
        std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/audio/sounds.json");
        const nlohmann::json table = nlohmann::json::parse(in);
        for (int i = 0; i < 12; ++i) audio.play("victory");
        // Twelve plays in a row leave three voices: the volley is capped for each effect, so it
        // cannot pile up in the mix.
        EXPECT_EQ(audio.voicesOf("victory"), 3);
        for (auto it = table["effects"].begin(); it != table["effects"].end(); ++it) audio.play(it.key());
        EXPECT_EQ(audio.voicesOf("no_such_sound"), 0);
        ::usleep(800'000);  // the driver writes at the pace of a real device
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<float> samples;
    {
        std::ifstream g(raw, std::ios::binary);
        // Reads the raw bytes as native floats, so the device must be opened in that format. An
        // incomplete value at the end fails the read and is left out.
        float v;
        while (g.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    }
    fs::remove(raw);
    // Also guards the check for full scale, which an empty file would pass.
    ASSERT_GT(samples.size(), 44100u / 4);  // a quarter of a second at least
    float peak = 0;
    long full = 0;
    for (float v : samples) {
        peak = std::max(peak, std::fabs(v));
        // The limit is the largest positive 16-bit sample as a fraction, about 0.99997, so a peak
        // just short of 1.0 already counts as full scale. The absolute value catches negative
        // peaks too.
        full += std::fabs(v) >= 32767.0f / 32768.0f;
    }
    EXPECT_EQ(full, 0);
    EXPECT_GT(peak, 0.5f);  // loud, not silenced
}

}  // namespace
