// The program's JPEG decoder on any bytes: no undefined behaviour and no access outside the file
// or the rows; a header it takes has a size within the limits, and its decode writes only the
// rows it is given and is the same each time.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/jpeg_decoder.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The file in a block of its own size, so that a read past its end is caught.
    const std::vector<std::uint8_t> file(data, data + size);
    const std::string input(file.begin(), file.end());
    jpeg::JpegDecoder decoder;
    if (!decoder.ReadHeader(file.data(), file.size())) return 0;
    const jpeg::JpegInfo info = decoder.Info();
    FUZZ_CHECK(info.width > 0 && info.height > 0, input);
    FUZZ_CHECK(info.components == 1 || info.components == 3, input);
    const long long rowBytes = (static_cast<long long>(info.width) * 3 + 3) / 4 * 4;
    FUZZ_CHECK(rowBytes * info.height <= 0x7FFFFFFF, input);
    // Large pictures cost memory and time without reaching more of the decoder.
    if (static_cast<long long>(info.width) * info.height > (1 << 20)) return 0;

    const std::size_t stride = static_cast<std::size_t>(info.width) * 3 + 5;
    constexpr std::uint8_t kGuard = 0x5A;
    std::vector<std::uint8_t> first(stride * info.height + 8, kGuard);
    const bool decoded = decoder.Decode(first.data(), static_cast<std::ptrdiff_t>(stride));
    for (int y = 0; y < info.height; ++y) {
        for (std::size_t x = static_cast<std::size_t>(info.width) * 3; x < stride; ++x)
            FUZZ_CHECK(first[y * stride + x] == kGuard, input);
    }
    for (std::size_t i = stride * info.height; i < first.size(); ++i)
        FUZZ_CHECK(first[i] == kGuard, input);
    if (!decoded) return 0;

    // The same pixels again, from a decoder whose header is read afresh.
    jpeg::JpegDecoder again;
    FUZZ_CHECK(again.ReadHeader(file.data(), file.size()), input);
    std::vector<std::uint8_t> second(first.size(), kGuard);
    FUZZ_CHECK(again.Decode(second.data(), static_cast<std::ptrdiff_t>(stride)), input);
    FUZZ_CHECK(first == second, input);
    return 0;
}
