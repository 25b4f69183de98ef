// The JPEG files of the decoder tests as the test programs embed them (tests/fixtures/jpeg/),
// and small edits of a JPEG file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::uint8_t> JpegFixture(const char* resourceName) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, resourceName, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr) {
        ADD_FAILURE() << "no embedded JPEG " << resourceName;
        return {};
    }
    return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, found));
}

// The offset of the first segment with `marker` (its 0xFF byte) before the scan's data, or
// npos.
inline std::size_t FindSegment(const std::vector<std::uint8_t>& jpeg, int marker) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] == marker) return at;
        if (jpeg[at + 1] == 0xDA) break;
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return std::string::npos;
}

// The offset of the scan's first entropy-coded byte.
inline std::size_t ScanData(const std::vector<std::uint8_t>& jpeg) {
    const std::size_t sos = FindSegment(jpeg, 0xDA);
    if (sos == std::string::npos) return sos;
    return sos + 2 + (jpeg[sos + 2] << 8 | jpeg[sos + 3]);
}

inline std::vector<std::uint8_t> Inserted(std::vector<std::uint8_t> jpeg, std::size_t at,
                                          const std::vector<std::uint8_t>& bytes) {
    jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
    return jpeg;
}

}  // namespace testing_support
