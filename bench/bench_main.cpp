// The one main of every benchmark: the game's log stays quiet below errors so that
// messages do not disturb the timings.
#include <benchmark/benchmark.h>

#include "platform/log.h"

int main(int argc, char** argv) {
    gw::Log::setEchoLevel(gw::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
