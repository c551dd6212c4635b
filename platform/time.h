#pragma once
// Game time, the shared random generator and a real-time stopwatch.
#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace gw {

/// The engine's clocks. Inside a physics-step callback deltaTime() is the fixed step.
struct Time {
    float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDelta; }
    double time() const { return gameTime; }          // game clock, seconds
    float unscaledDeltaTime() const { return unscaledDelta; }
    double realtimeSinceStartup() const;

    float fixedDeltaTime = 0.02f;       // physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the game clock advances by
    float timeScale = 1.0f;             // 0 pauses, 2 plays twice as fast
    /// True: the game stands still. The game clock, physics steps, delayed calls and routines
    /// stop, and only components under an object carrying RunsWhilePaused get their frame and
    /// pointer callbacks; drawing and input sampling go on. A scene change ends a pause and
    /// sets timeScale back to 1.
    bool paused = false;

    // Kept by the engine.
    float frameDelta = 0.0f;
    float unscaledDelta = 0.0f;
    double gameTime = 0.0;
    double fixedTime = 0.0;
    bool inFixedStep = false;
    uint64_t frameCount = 0;
};

/// One shared generator for the game; seedable for reproducible runs.
class Random {
public:
    explicit Random(uint32_t seed = 1) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    /// Uniform in the closed range [min, max].
    float range(float min, float max) {
        const double u = double(gen_()) / double(std::mt19937::max());
        const float v = float(double(min) + (double(max) - double(min)) * u);
        return v < min ? min : (v > max ? max : v);
    }
    /// Uniform integer in [min, max).
    int rangeInt(int min, int max) {
        if (max <= min) return min;
        return min + int(gen_() % uint32_t(max - min));
    }
    float value() { return range(0.0f, 1.0f); }
    /// The generator's whole state as text (a saved game keeps it, so that a resumed level draws
    /// the same numbers as the first time); state(setState(s)) gives s back.
    std::string state() const {
        std::ostringstream out;
        out << gen_;
        return out.str();
    }
    /// False, with the state unchanged, when `text` is not one that state() wrote.
    bool setState(std::string_view text) {
        std::istringstream in{std::string(text)};
        std::mt19937 g;
        in >> g;
        if (in.fail()) return false;
        in >> std::ws;
        if (!in.eof()) return false;
        gen_ = g;
        return true;
    }

private:
    std::mt19937 gen_;
};

/// Real-time stopwatch with millisecond resolution.
class Stopwatch {
public:
    void start() {
        if (!running_) {
            begin_ = Clock::now();
            running_ = true;
        }
    }
    void stop() {
        if (running_) {
            acc_ += Clock::now() - begin_;
            running_ = false;
        }
    }
    void reset() {
        acc_ = {};
        running_ = false;
    }
    void restart() {
        reset();
        start();
    }
    bool isRunning() const { return running_; }
    int64_t elapsedMilliseconds() const {
        auto d = acc_ + (running_ ? Clock::now() - begin_ : Clock::duration{});
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin_{};
    Clock::duration acc_{};
    bool running_ = false;
};

}  // namespace gw
