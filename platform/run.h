#pragma once
// The run loop of the gatewarden program, as one frame at a time: a desktop run calls it in a
// blocking loop, the browser build from the browser's own frames (nothing there may block).
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class Engine;
class Renderer;

namespace app {

/// Exit statuses of the gatewarden program.
constexpr int kExitFailure = 1;  // no display, or an output could not be written
constexpr int kExitBadData = 2;  // bad data, a bad input script, a scene that does not load
constexpr int kExitUsage = 64;   // a bad command line

struct RunOptions {
    std::string scene;                 // the scene the run started in (loaded already)
    std::optional<uint64_t> frames;    // stop after this many frames (of that scene with stayInScene)
    std::optional<float> dt;           // game seconds a frame; else 1/60, or real time for a window
    bool realTime = false;             // a window run without dt: frames last as long as they take
    bool stayInScene = false;          // go back into `scene` whenever the run leaves it or quits
    std::string dumpLines;             // file of one JSON line per dumped frame
    uint64_t dumpEvery = 0;            // dump every N frames into dumpLines
    std::vector<uint64_t> dumpAt;      // or after these frames (ascending)
    std::string dump;                  // the scene as JSON at the end
    std::string screenshot;            // PNG of the last picture (when screenshotFrame is 0)
    uint64_t screenshotFrame = 0;
};

/// One run of a loaded scene. Errors go to stderr with the program's prefix.
class Run {
public:
    Run(Engine& engine, Renderer* renderer, RunOptions options);
    ~Run();
    /// Opens what the run writes as it goes; false (with a message) when that fails.
    bool start();
    /// Plays one frame; false once the run is over.
    bool frame();
    /// Writes what the run writes at its end; the program's exit status.
    int finish();

private:
    Engine& engine_;
    Renderer* renderer_;
    RunOptions o_;
    double last_ = 0;
    uint64_t frames_ = 0, framesInScene_ = 0, reentries_ = 0;
    size_t nextDumpAt_ = 0;
    int status_ = 0;
    std::ofstream dumpLines_;
};

/// Plays `run` to its end and tears the engine down. On the desktop (and under node) a blocking
/// loop that returns the exit status. In a browser it hands the frames to the browser and returns
/// at once; the program then ends with the status once the run is over.
int play(std::unique_ptr<Engine> engine, std::unique_ptr<Run> run);

/// Writes an output file through the game's durable writer, or straight into a device or pipe
/// (/dev/stdout); false with a message on stderr.
bool writeOutput(const std::string& path, const std::string& text);

}  // namespace app
}  // namespace gw
