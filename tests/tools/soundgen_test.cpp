// The sound generator writes exactly the committed sounds, each a short, clean, audible effect
// once decoded.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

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

struct Sound {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// Decodes a whole Ogg Vorbis file; empty when it is none.
Sound decode(const fs::path& p) {
    Sound s;
    OggVorbis_File vf;
    if (ov_fopen(p.c_str(), &vf) != 0) return s;
    const vorbis_info* vi = ov_info(&vf, -1);
    s.rate = vi->rate;
    s.channels = vi->channels;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        s.samples.insert(s.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return s;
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
        const Sound w = decode(f.path());
        if (bytes(committed) != bytes(f.path())) {
#if defined(__x86_64__)
            ADD_FAILURE() << "data/audio is stale: run soundgen data/audio";
#else
            // The sounds are committed as an x86-64 build encodes them. Elsewhere the encoder's
            // float arithmetic may round otherwise, so the bytes can differ (by about 1 % of the
            // sound on aarch64): the decoded sound may not.
            const Sound c = decode(committed);
            ASSERT_EQ(c.samples.size(), w.samples.size()) << "data/audio is stale: run soundgen data/audio";
            double diff = 0, power = 0;
            for (size_t i = 0; i < c.samples.size(); ++i) {
                diff += double(c.samples[i] - w.samples[i]) * double(c.samples[i] - w.samples[i]);
                power += double(c.samples[i]) * double(c.samples[i]);
            }
            EXPECT_LT(std::sqrt(diff / power), 0.03) << "data/audio is stale: run soundgen data/audio";  // 30 dB under the sound
#endif
        }
        ASSERT_EQ(w.rate, 22050);
        ASSERT_EQ(w.channels, 1);
        ASSERT_FALSE(w.samples.empty());
        const double seconds = double(w.samples.size()) / double(w.rate);
        double peak = 0, sum = 0;
        for (float s : w.samples) {
            peak = std::max(peak, std::fabs(double(s)));
            sum += double(s) * double(s);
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
        // Effects start and end at rest (within the coding noise), so none clicks.
        if (!music) {
            EXPECT_LT(std::fabs(w.samples.front()), 0.03f);
            EXPECT_LT(std::fabs(w.samples.back()), 0.03f);
        }
    }
    // Every sound committed is one the generator writes: none is left over from an older recipe.
    int committed = 0;
    for (const auto& f : fs::directory_iterator(fs::path(GW_TEST_DATA_DIR) / "audio"))
        if (f.path().extension() == ".ogg") ++committed;
    EXPECT_EQ(files, committed);
    fs::remove_all(dir);
}

}  // namespace
