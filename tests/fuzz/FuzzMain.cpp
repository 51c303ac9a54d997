// One fuzz program: libFuzzer's entry, handing each input to the target this program was built for
// (WAYMARK_FUZZ_TARGET, a function of FuzzTargets).

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzTargets::WAYMARK_FUZZ_TARGET(data, size);
}
