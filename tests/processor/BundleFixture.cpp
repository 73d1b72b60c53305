/*
 * Reads the component's saved state into a StateImage through an in-memory stream, writes an image
 * back the same way, and looks an id up in whichever value set the saved state marks as active.
 */
#include "tests/processor/BundleFixture.h"

#include "processor/StateStream.h"

#include "public.sdk/source/common/memorystream.h"

namespace bundletest {

StateImage BundleTest::stateImage()
{
    MemoryStream stream;
    StateImage image{};
    EXPECT_EQ(component().getState(&stream), kResultOk);
    // Any other size means the image would not match the saved layout.
    EXPECT_EQ(stream.getSize(), kStateBytes);
    // getState leaves the stream at its end, so it is rewound before reading.
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    EXPECT_TRUE(readStateStream(&stream, image));
    return image;
}

tresult BundleTest::restoreImage(const StateImage& image)
{
    MemoryStream stream;
    writeStateStream(&stream, image);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    return component().setState(&stream);
}

float BundleTest::activeValue(int32 id)
{
    const StateImage image = stateImage();
    if (id < kFirstSetSlot)
        return image[id];
    // Ids from kFirstSetSlot on exist once per set; when entry 0 selects set B the value is read
    // kSetBOffset entries further on.
    return image[selectsSetB(image[0]) ? id + kSetBOffset : id];
}

}  // namespace bundletest
