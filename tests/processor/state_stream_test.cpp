// The stored processor state: exactly 64 little-endian floats; short streams are refused,
// long ones read to their 256th byte, and a stream that refuses writing is reported.
#include "processor/StateStream.h"
#include "tests/processor/RefusingStream.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Every entry differs (0.5, 1.5, 2.5, ...), so a swapped, shifted or dropped entry changes the
// image; entry 1 is the 1.5 checked byte by byte below.
StateImage countingImage()
{
    StateImage image{};
    for (int entry = 0; entry < kStateEntries; ++entry)
        image[entry] = 0.5f + static_cast<float>(entry);
    return image;
}

std::vector<char> bytesOf(MemoryStream& stream)
{
    return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

TEST(StateStream, WritesSixtyFourLittleEndianFloats)
{
    MemoryStream stream;
    ASSERT_TRUE(writeStateStream(&stream, countingImage()));
    const auto bytes = bytesOf(stream);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kStateBytes));
    // Entry 1 starts at byte 4, so bytes 4 to 7 must be 1.5 in memory order.
    const float second = 1.5f;
    unsigned char expected[4];
    std::memcpy(expected, &second, 4);  // the build machine is little-endian
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[4 + i]), expected[i]);
}

TEST(StateStream, RoundTripKeepsEveryEntry)
{
    MemoryStream stream;
    const StateImage written = countingImage();
    ASSERT_TRUE(writeStateStream(&stream, written));
    // Writing leaves the position at the end, where reading would find nothing.
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    StateImage read{};
    ASSERT_TRUE(readStateStream(&stream, read));
    EXPECT_EQ(read, written);
}

struct LengthCase
{
    int bytes;
    bool accepted;
};

class StreamLength : public ::testing::TestWithParam<LengthCase>
{};

TEST_P(StreamLength, NeedsTheFull256Bytes)
{
    MemoryStream full;
    ASSERT_TRUE(writeStateStream(&full, countingImage()));
    std::vector<char> bytes = bytesOf(full);
    // Shorter cases cut the written bytes, and longer ones pad them with 'x', which the reader
    // must leave unread.
    bytes.resize(static_cast<size_t>(GetParam().bytes), 'x');
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    StateImage read{};
    EXPECT_EQ(readStateStream(&stream, read), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(read, countingImage());
        int64 position = 0;
        stream.tell(&position);
        EXPECT_EQ(position, kStateBytes);  // nothing beyond the image is read
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, StreamLength, ::testing::Values(
    LengthCase{0, false}, LengthCase{3, false}, LengthCase{255, false},
    LengthCase{256, true}, LengthCase{300, true}));


TEST(StateStream, ReportsAStreamThatRefusesTheWrite)
{
    // Each capacity is below kStateBytes, so 252 falls one float short of the whole image, and the
    // write must report failure.
    for (int32 capacity : {0, 100, 252}) {
        testsupport::RefusingStream stream(capacity);
        EXPECT_FALSE(writeStateStream(&stream, countingImage())) << capacity;
    }
    // Room for exactly kStateBytes is enough.
    testsupport::RefusingStream roomy(kStateBytes);
    EXPECT_TRUE(writeStateStream(&roomy, countingImage()));
}

TEST(StateStream, NullStreamIsRefused)
{
    StateImage image{};
    EXPECT_FALSE(readStateStream(nullptr, image));
    EXPECT_FALSE(writeStateStream(nullptr, image));
}

}  // namespace
