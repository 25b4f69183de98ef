// GlobalBuffer: global memory with a stream on it, opened on data or empty.
#include <gtest/gtest.h>

#include "base/global_buffer.h"

#include <cstdint>
#include <vector>

namespace {

// Builds count bytes stepping by 7 from first, and the uint8_t cast wraps them modulo 256. For
// example, Sequence(10, 3) gives 3, 10, 17 … 66, so no test's data is all one value.
std::vector<std::uint8_t> Sequence(std::size_t count, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i * 7);
    return bytes;
}

// Open on data returns the same stream that Stream() reports. Size and GetBytes cover exactly the
// 10 copied bytes.
TEST(GlobalBuffer, OpenedOnDataHoldsACopyTheStreamReadsFromItsStart) {
    const std::vector<std::uint8_t> data = Sequence(10, 3);
    GlobalBuffer buffer;
    IStream* stream = buffer.Open(data);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(stream, buffer.Stream());
    EXPECT_EQ(10u, buffer.Size());
    EXPECT_EQ(data, buffer.GetBytes());

    std::vector<std::uint8_t> read(16, 0);
    ULONG got = 0;
    // The read asks for 16 bytes but only the 10 held come back, which shows the stream starts at
    // position 0 and ends where the data ends.
    ASSERT_TRUE(SUCCEEDED(stream->Read(read.data(), 16, &got)));
    EXPECT_EQ(10u, got);
    read.resize(got);
    EXPECT_EQ(data, read);
}

TEST(GlobalBuffer, OpenedEmptyHasNoBytesUntilTheStreamIsWritten) {
    GlobalBuffer buffer;
    IStream* stream = buffer.Open();
    ASSERT_NE(nullptr, stream);
    EXPECT_TRUE(buffer.GetBytes().empty());
    EXPECT_EQ(0u, buffer.Size());

    const std::vector<std::uint8_t> data = Sequence(100, 11);
    ULONG written = 0;
    ASSERT_EQ(S_OK, stream->Write(data.data(), 100, &written));
    EXPECT_EQ(100u, written);
    const std::vector<std::uint8_t> bytes = buffer.GetBytes();
    EXPECT_EQ(buffer.Size(), bytes.size());
    // Size() and GetBytes() must agree, but the block may be larger than what was written, so only
    // the first 100 bytes are compared.
    ASSERT_GE(bytes.size(), 100u);
    EXPECT_EQ(data, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100));
}

TEST(GlobalBuffer, GetBytesTakesTheWholeBlockWhateverTheStreamPosition) {
    GlobalBuffer buffer;
    const std::vector<std::uint8_t> data = Sequence(40, 1);
    IStream* stream = buffer.Open(data);
    ASSERT_NE(nullptr, stream);
    LARGE_INTEGER move;
    move.QuadPart = 25;
    // The stream is moved to byte 25 of 40, yet GetBytes must still return all 40, so it does not
    // depend on the stream's position.
    ASSERT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_SET, nullptr));
    EXPECT_EQ(data, buffer.GetBytes());
}

TEST(GlobalBuffer, OpeningAgainReleasesTheFirstStreamAndBlock) {
    struct Case {
        const char* name;
        bool firstOnData;
    } cases[] = {{"first opened on data", true}, {"first opened empty", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalBuffer buffer;
        IStream* first = c.firstOnData ? buffer.Open(Sequence(10, 0)) : buffer.Open();
        ASSERT_NE(nullptr, first);
        // Because of this extra reference, Release returning 0 below proves the buffer dropped its
        // own reference when Open was called again.
        first->AddRef();  // keeps the first stream alive to count its references
        IStream* second = buffer.Open(Sequence(5, 9));
        ASSERT_NE(nullptr, second);
        EXPECT_NE(first, second);
        EXPECT_EQ(0u, first->Release()) << "the buffer still held the first stream";
        EXPECT_EQ(Sequence(5, 9), buffer.GetBytes());
    }
}

TEST(GlobalBuffer, FreeLeavesNothingAndCanBeRepeated) {
    GlobalBuffer buffer;
    ASSERT_NE(nullptr, buffer.Open(Sequence(8, 2)));
    buffer.Free();
    EXPECT_EQ(nullptr, buffer.Stream());
    EXPECT_EQ(0u, buffer.Size());
    EXPECT_TRUE(buffer.GetBytes().empty());
    // A second Free on an already empty buffer must change nothing.
    buffer.Free();
    EXPECT_EQ(nullptr, buffer.Stream());
}

TEST(GlobalBuffer, NeverOpenedHoldsNothing) {
    GlobalBuffer buffer;
    EXPECT_EQ(nullptr, buffer.Stream());
    EXPECT_EQ(0u, buffer.Size());
    EXPECT_TRUE(buffer.GetBytes().empty());
}

TEST(GlobalBuffer, OpenedOnNoBytesGivesAnEmptyStream) {
    GlobalBuffer buffer;
    IStream* stream = buffer.Open(std::vector<std::uint8_t>{});
    ASSERT_NE(nullptr, stream);
    EXPECT_TRUE(buffer.GetBytes().empty());
    std::uint8_t byte = 0;
    // got starts at 1, so the check proves Read set it to 0 rather than leaving it untouched.
    ULONG got = 1;
    stream->Read(&byte, 1, &got);
    EXPECT_EQ(0u, got);
}

}  // namespace
