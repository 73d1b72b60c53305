// The SDK copy builds and its basic pieces behave: stream round trip and UID text.
#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/base/funknown.h"
#include <gtest/gtest.h>

using namespace Steinberg;

TEST(SdkLibrary, MemoryStreamRoundTrip) {
    MemoryStream stream;
    const float written[3] = {1.5f, -2.0f, 0.25f};
    int32 count = 0;
    // write takes a non-const buffer, hence the const_cast. count reports the bytes written, 12
    // for three floats.
    ASSERT_EQ(stream.write(const_cast<float*>(written), sizeof(written), &count), kResultOk);
    EXPECT_EQ(count, static_cast<int32>(sizeof(written)));
    int64 pos = 0;
    // Rewinds to the start so the read returns what was just written.
    stream.seek(0, IBStream::kIBSeekSet, &pos);
    float read[3] = {};
    ASSERT_EQ(stream.read(read, sizeof(read), &count), kResultOk);
    EXPECT_EQ(read[2], 0.25f);
}

TEST(SdkLibrary, FuidPrintsItsWords) {
    const FUID uid(0x5C4C5A79, 0x5AC0D49B, 0xA4C892F2, 0xCC7176D2);
    // 33 bytes leave room for the 32 characters of the text and the terminator.
    char8 text[33] = {};
    uid.toString(text);
    EXPECT_STREQ(text, "5C4C5A795AC0D49BA4C892F2CC7176D2");
}
