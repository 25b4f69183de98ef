// The JPEG encoder on pictures of any small size, either pixel size, padded or bottom-up rows and
// any colours, each held in a buffer that ends at its last pixel, so that AddressSanitizer sees
// any read past the picture (the edge MCUs repeat the last column and row; whole MCUs read their
// pixels in wide loads). Every file is one baseline scan between its headers and its end, whose
// entropy-coded data has a 0 after every 0xFF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/jpeg_encoder.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeIntegralInRange(1, 70);
    const int height = input.ConsumeIntegralInRange(1, 70);
    const int bytesPerPixel = input.ConsumeBool() ? 4 : 3;
    const int padding = input.ConsumeIntegralInRange(0, 7);
    const bool bottomUp = input.ConsumeBool();
    const int quality = input.ConsumeIntegralInRange(1, 100);
    const bool averaged = input.ConsumeBool();
    const std::vector<std::uint8_t> colours = input.ConsumeRemainingBytes<std::uint8_t>();
    const std::string what = std::to_string(width) + "x" + std::to_string(height) + " " +
                             std::to_string(bytesPerPixel) + " bytes, padding " +
                             std::to_string(padding) + (bottomUp ? " bottom-up" : "") +
                             " quality " + std::to_string(quality);

    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * bytesPerPixel;
    const std::ptrdiff_t stride = rowBytes + padding;
    // The last row has no padding after it: the buffer ends with the picture's last pixel.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride * (height - 1) + rowBytes));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] =
            colours.empty() ? static_cast<std::uint8_t>(i * 7) : colours[i % colours.size()];
    }
    jpeg::EncoderInput picture;
    picture.first = bottomUp ? pixels.data() + stride * (height - 1) : pixels.data();
    picture.stride = bottomUp ? -stride : stride;
    picture.width = width;
    picture.height = height;
    picture.bytesPerPixel = bytesPerPixel;
    jpeg::EncoderSettings settings;
    settings.quality = quality;
    if (averaged) settings.chroma = jpeg::ChromaReduction::kAverage;

    std::vector<std::uint8_t> file;
    FUZZ_CHECK(jpeg::EncodeJpeg(picture, settings, file), what);
    FUZZ_CHECK(file.size() > 4 && file[0] == 0xFF && file[1] == 0xD8, what);
    FUZZ_CHECK(file[file.size() - 2] == 0xFF && file.back() == 0xD9, what);
    // The segments up to the scan, then the entropy-coded data up to the end.
    std::size_t at = 2;
    bool scan = false;
    while (!scan) {
        FUZZ_CHECK(at + 4 <= file.size() && file[at] == 0xFF, what);
        const int marker = file[at + 1];
        FUZZ_CHECK(
            marker == 0xE0 || marker == 0xDB || marker == 0xC0 || marker == 0xC4 || marker == 0xDA,
            what);
        at += 2 + (file[at + 2] << 8 | file[at + 3]);
        scan = marker == 0xDA;
    }
    for (; at + 2 < file.size(); ++at) {
        if (file[at] == 0xFF) {
            FUZZ_CHECK(file[at + 1] == 0x00, what);
            ++at;
        }
    }
    return 0;
}
