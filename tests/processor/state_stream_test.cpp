// The stored processor state: exactly 64 little-endian floats; short streams are refused,
// long ones read to their 256th byte, and a stream that refuses writing is reported.
#include "processor/StateStream.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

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

// A stream that takes only a given number of bytes and then refuses. (SDK interfaces have
// no virtual destructor; objects are released, never deleted through them.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RefusingStream : public IBStream
{
public:
    explicit RefusingStream(int32 capacity) : room(capacity) {}
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API read(void*, int32, int32* done) override { if (done) *done = 0; return kResultFalse; }
    tresult PLUGIN_API write(void*, int32 bytes, int32* done) override
    {
        const int32 taken = bytes <= room ? bytes : 0;
        room -= taken;
        if (done)
            *done = taken;
        return taken == bytes ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API seek(int64, int32, int64* result) override { if (result) *result = 0; return kResultFalse; }
    tresult PLUGIN_API tell(int64* pos) override { if (pos) *pos = 0; return kResultOk; }

private:
    int32 room;
};
#pragma GCC diagnostic pop

TEST(StateStream, ReportsAStreamThatRefusesTheWrite)
{
    for (int32 capacity : {0, 100, 252}) {
        RefusingStream stream(capacity);
        EXPECT_FALSE(writeStateStream(&stream, countingImage())) << capacity;
    }
    RefusingStream roomy(kStateBytes);
    EXPECT_TRUE(writeStateStream(&roomy, countingImage()));
}

TEST(StateStream, NullStreamIsRefused)
{
    StateImage image{};
    EXPECT_FALSE(readStateStream(nullptr, image));
    EXPECT_FALSE(writeStateStream(nullptr, image));
}

}  // namespace
