// Sound effects and music through SDL_mixer, driven by the sound table in the game data.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/settings.h"

namespace gw {

namespace {
constexpr const char* kTable = "audio/sounds.json";
constexpr int kChannels = 16;  // effects heard at once; more are counted, not heard
// One effect heard at most this many times at once: a volley of arrows is a few arrows, and the
// newest play takes the oldest one's channel (an effect is quietest at its end).
constexpr int kVoicesPerEffect = 3;
// The mix is made in floating point, where voices may add past full scale, and the limiter brings
// it back under this ceiling: it drops its gain at once on a peak and lets it recover smoothly.
constexpr float kCeiling = 0.95f;
constexpr float kReleaseSeconds = 0.25f;

#if defined(__linux__) && !defined(__ANDROID__)
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA prints lines of its own to stderr for each device it fails to open ("cannot find card
// '0'", ...) before SDL hears of the failure; the game says it once, itself. The library is
// looked up, not linked: SDL loads it the same way, and finds the handler set.
void quietAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
    static const bool done = [] {
        void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&silentAlsa);
        return true;  // kept open for the life of the game
    }();
    (void)done;
#endif
}

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
int mixVolume(float v) { return int(std::lround(double(clamp01(v)) * MIX_MAX_VOLUME)); }
}  // namespace

struct Audio::Impl {
    struct Entry {
        std::string file;
        float volume = 1.0f;
        Mix_Chunk* chunk = nullptr;  // loaded on first play
        bool failed = false;
    };
    std::map<std::string, Entry, std::less<>> effects;
    std::map<std::string, Entry, std::less<>> tracks;
    std::set<std::string, std::less<>> reportedUnknown;
    Mix_Music* music = nullptr;
    std::vector<uint8_t> musicBytes;  // SDL_mixer streams music from this memory
    float trackVolume = 1.0f;
    // Which play started each channel's voice (higher: later), to find an effect's oldest voice.
    std::array<uint64_t, kChannels> startedAt{};
    uint64_t plays = 0;
    // Limiter state, touched only by the mixing thread once the device is open.
    float limiterGain = 1.0f;
    float release = 0.0f;  // share of the way back to gain 1 each sample frame
    int outChannels = 2;

    /// Runs on the mixing thread after every voice and the music are mixed into `stream`.
    static void limit(void* self, Uint8* stream, int len) {
        Impl& m = *static_cast<Impl*>(self);
        float* s = reinterpret_cast<float*>(stream);
        const int ch = std::max(1, m.outChannels);
        const int frames = len / int(sizeof(float)) / ch;
        float g = m.limiterGain;
        for (int f = 0; f < frames; ++f, s += ch) {
            float peak = 0.0f;
            for (int c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(s[c]));
            const float most = peak > kCeiling ? kCeiling / peak : 1.0f;  // keeps this frame under it
            g = most < g ? most : g + (most - g) * m.release;
            for (int c = 0; c < ch; ++c) s[c] = std::clamp(s[c] * g, -kCeiling, kCeiling);
        }
        m.limiterGain = g;
    }

    /// The channel a new voice of `chunk` plays on: a free one, or the oldest voice of the same
    /// chunk when it already rings kVoicesPerEffect times; -1 when every channel is busy.
    int channelFor(const Mix_Chunk* chunk) {
        int free = -1, same = 0, oldest = -1;
        for (int c = 0; c < kChannels; ++c) {
            if (!Mix_Playing(c)) {
                if (free < 0) free = c;
            } else if (Mix_GetChunk(c) == chunk) {
                ++same;
                if (oldest < 0 || startedAt[size_t(c)] < startedAt[size_t(oldest)]) oldest = c;
            }
        }
        if (same < kVoicesPerEffect) return free;
        Mix_HaltChannel(oldest);
        return oldest;
    }

    void readTable(Assets& assets) {
        if (!assets.exists(kTable)) {
            Log::warning(std::string("no sound table ") + kTable + "; the game is silent");
            return;
        }
        std::string err;
        const Json* j = assets.json(kTable, err);
        if (!j || !j->is_object()) {
            Log::error(std::string(kTable) + ": " + (err.empty() ? "expected an object" : err));
            return;
        }
        readSection(assets, *j, "effects", effects);
        readSection(assets, *j, "music", tracks);
    }

    static void readSection(Assets& assets, const Json& j, const char* section,
                            std::map<std::string, Entry, std::less<>>& out) {
        if (!j.contains(section)) return;
        const Json& s = j[section];
        if (!s.is_object()) {
            Log::error(std::string(kTable) + ": \"" + section + "\" must be an object of name -> {file, volume}");
            return;
        }
        for (auto it = s.begin(); it != s.end(); ++it) {
            const Json& e = it.value();
            const std::string where = std::string(kTable) + ": " + section + "/" + it.key();
            if (!e.is_object() || !e.contains("file") || !e["file"].is_string()) {
                Log::error(where + ": needs {\"file\": \"audio/....ogg\", \"volume\": 0..1}");
                continue;
            }
            Entry entry;
            entry.file = e["file"].get<std::string>();
            if (e.contains("volume")) {
                if (!e["volume"].is_number() || e["volume"].get<double>() < 0.0 || e["volume"].get<double>() > 1.0) {
                    Log::error(where + ": \"volume\" must be a number from 0 to 1");
                    continue;
                }
                entry.volume = e["volume"].get<float>();
            }
            // Said at start (and by --check-data), not at the first play in the middle of a level.
            if (!assets.exists(entry.file)) {
                Log::error(where + ": no sound file '" + entry.file + "' (data/" + entry.file + "); it stays silent");
                entry.failed = true;
            }
            out.emplace(it.key(), std::move(entry));
        }
    }

    void freeAll() {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
        }
        for (auto& [name, e] : effects)
            if (e.chunk) {
                Mix_FreeChunk(e.chunk);
                e.chunk = nullptr;
            }
    }
};

Audio::Audio(Engine& engine, bool openDevice) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->readTable(engine.assets());
    Settings& s = engine.settings();
    musicVolume_ = clamp01(s.getFloat(kMusicVolumeKey, musicVolume_));
    effectsVolume_ = clamp01(s.getFloat(kEffectsVolumeKey, effectsVolume_));
    muted_ = s.getBool(kMutedKey, false);
    if (!openDevice) return;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no audio device (") + SDL_GetError() + "); playing silently");
        return;
    }
    // Floating point, so that the limiter sees the mix before anything is cut off.
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Log::warning(std::string("no audio device (") + Mix_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    int freq = MIX_DEFAULT_FREQUENCY, channels = 2;
    Uint16 format = AUDIO_F32SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    impl_->outChannels = channels;
    impl_->release = 1.0f - std::exp(-1.0f / (kReleaseSeconds * float(std::max(freq, 1))));
    Mix_SetPostMix(&Impl::limit, impl_.get());
    device_ = true;
}

Audio::~Audio() {
    if (!device_) return;
    Mix_SetPostMix(nullptr, nullptr);
    impl_->freeAll();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int Audio::voicesOf(std::string_view effect) const {
    auto it = impl_->effects.find(effect);
    if (!device_ || it == impl_->effects.end() || !it->second.chunk) return 0;
    int n = 0;
    for (int c = 0; c < kChannels; ++c) n += Mix_Playing(c) && Mix_GetChunk(c) == it->second.chunk;
    return n;
}

bool Audio::hasEffect(std::string_view effect) const { return impl_->effects.count(effect) != 0; }
bool Audio::hasMusic(std::string_view track) const { return impl_->tracks.count(track) != 0; }

void Audio::play(std::string_view effect) {
    auto it = impl_->effects.find(effect);
    if (it == impl_->effects.end()) {
        if (impl_->reportedUnknown.emplace(effect).second)
            Log::error("no sound effect '" + std::string(effect) + "' in " + kTable + "; add it to \"effects\"");
        return;
    }
    auto c = counts_.find(effect);
    if (c == counts_.end()) c = counts_.emplace(std::string(effect), 0).first;
    ++c->second;
    if (!device_ || muted_ || effectsVolume_ <= 0.0f) return;
    Impl::Entry& e = it->second;
    if (!e.chunk && !e.failed) {
        auto bytes = engine_.assets().readBytes(e.file);
        SDL_RWops* rw = bytes ? SDL_RWFromConstMem(bytes->data(), int(bytes->size())) : nullptr;
        e.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!e.chunk) {
            e.failed = true;
            Log::error("sound '" + std::string(effect) + "': cannot load " + e.file + " (" +
                       (bytes ? Mix_GetError() : "missing file") + ")");
        }
    }
    if (!e.chunk) return;
    // The volume goes on the channel before the voice starts, so no sample is heard at the old one.
    const int ch = impl_->channelFor(e.chunk);
    if (ch < 0) return;
    Mix_Volume(ch, mixVolume(effectsVolume_ * e.volume));
    if (Mix_PlayChannel(ch, e.chunk, 0) >= 0) impl_->startedAt[size_t(ch)] = ++impl_->plays;
}

void Audio::playMusic(std::string_view track) {
    if (track == track_) return;
    auto it = impl_->tracks.find(track);
    if (it == impl_->tracks.end()) {
        Log::error("no music '" + std::string(track) + "' in " + kTable + "; add it to \"music\"");
        return;
    }
    stopMusic();
    track_ = std::string(track);
    impl_->trackVolume = it->second.volume;
    if (!device_) return;
    auto bytes = engine_.assets().readBytes(it->second.file);
    if (!bytes) {
        Log::error("music '" + track_ + "': missing file " + it->second.file);
        return;
    }
    impl_->musicBytes = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(impl_->musicBytes.data(), int(impl_->musicBytes.size()));
    impl_->music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!impl_->music) {
        Log::error("music '" + track_ + "': cannot load " + it->second.file + " (" + Mix_GetError() + ")");
        return;
    }
    applyMusicVolume();
    Mix_PlayMusic(impl_->music, -1);
    if (away_) Mix_PauseMusic();  // a scene that starts while the game is away waits quietly
}

void Audio::stopMusic() {
    track_.clear();
    if (!device_ || !impl_->music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(impl_->music);
    impl_->music = nullptr;
    impl_->musicBytes.clear();
}

void Audio::processInput(Engine& engine) {
    const bool away = engine.input().screenAway();
    if (away == away_) return;
    away_ = away;
    if (!device_) return;
    if (away) {
        Mix_PauseMusic();
        Mix_Pause(-1);
    } else {
        Mix_ResumeMusic();
        Mix_Resume(-1);
    }
}

void Audio::applyMusicVolume() {
    if (device_) Mix_VolumeMusic(muted_ ? 0 : mixVolume(musicVolume_ * impl_->trackVolume));
}

void Audio::setMusicVolume(float v) {
    musicVolume_ = clamp01(v);
    applyMusicVolume();
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = clamp01(v);
    // Effects already ringing keep their level; the next ones take the new one.
}

void Audio::setMuted(bool m) {
    muted_ = m;
    applyMusicVolume();
    if (device_ && m) Mix_HaltChannel(-1);
}

bool Audio::saveSettings() {
    Settings& s = engine_.settings();
    s.setFloat(kMusicVolumeKey, musicVolume_);
    s.setFloat(kEffectsVolumeKey, effectsVolume_);
    s.setBool(kMutedKey, muted_);
    return s.save();
}

Audio* audioOf(Engine& engine) { return engine.system<Audio>(); }

void playSound(Engine& engine, std::string_view effect) {
    if (Audio* a = audioOf(engine)) a->play(effect);
}

void Music::Start() {
    if (Audio* a = audioOf(engine())) a->playMusic(track);
}

}  // namespace gw

GW_COMPONENT(gw::Music, GW_FIELDS(track), GW_NO_METHODS)
