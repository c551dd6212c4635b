// The sound generator writes exactly the committed sounds, each a short, clean, audible effect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

Wav parse(const std::string& b) {
    Wav w;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return w;
    w.channels = u16(22);
    w.rate = u32(24);
    w.bits = u16(34);
    const uint32_t n = u32(40) / 2;
    for (uint32_t i = 0; i < n && 44 + 2 * i + 1 < b.size(); ++i) w.samples.push_back(int16_t(u16(44 + 2 * i)));
    return w;
}

TEST(Soundgen, WritesTheCommittedSoundsByteForByte) {
    const fs::path dir = fs::temp_directory_path() / ("gw-soundgen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(std::system(("\"" + std::string(GW_SOUNDGEN) + "\" \"" + dir.string() + "\"").c_str()), 0);
    int files = 0;
    for (const auto& f : fs::directory_iterator(dir)) {
        SCOPED_TRACE(f.path().filename().string());
        ++files;
        const fs::path committed = fs::path(GW_TEST_DATA_DIR) / "audio" / f.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << "run soundgen data/audio and commit the result";
        EXPECT_TRUE(bytes(committed) == bytes(f.path())) << "data/audio is stale: run soundgen data/audio";

        const Wav w = parse(bytes(f.path()));
        ASSERT_EQ(w.rate, 22050u);
        ASSERT_EQ(w.channels, 1);
        ASSERT_EQ(w.bits, 16);
        const double seconds = double(w.samples.size()) / w.rate;
        double peak = 0, sum = 0;
        for (int16_t s : w.samples) {
            peak = std::max(peak, std::fabs(s / 32767.0));
            sum += (s / 32767.0) * (s / 32767.0);
        }
        const double rms = std::sqrt(sum / double(w.samples.size()));
        const bool music = f.path().filename().string().rfind("music_", 0) == 0;
        // Effects are short, loops long; all are heard and none clips.
        if (music)
            EXPECT_GT(seconds, 8.0);
        else
            EXPECT_LT(seconds, 3.0);
        EXPECT_GT(peak, 0.3);
        EXPECT_LT(peak, 0.99);
        EXPECT_GT(rms, 0.03);
        // Effects start and end at rest, so none clicks.
        if (!music) {
            EXPECT_LT(std::abs(w.samples.front()), 300);
            EXPECT_LT(std::abs(w.samples.back()), 300);
        }
    }
    // Every sound committed is one the generator writes: none is left over from an older recipe.
    int committed = 0;
    for (const auto& f : fs::directory_iterator(fs::path(GW_TEST_DATA_DIR) / "audio"))
        if (f.path().extension() == ".wav") ++committed;
    EXPECT_EQ(files, committed);
    fs::remove_all(dir);
}

}  // namespace
