// libFuzzer entry: every input goes through the game's readers (see fuzz_input.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::runInput(GW_SOURCE_DATA_DIR, data, size);
    return 0;
}
