/*
 * Moves the image through a host stream as 64 little-endian floats with IBStreamer, stopping at
 * the first float that fails.
 */
#include "processor/StateStream.h"

#include "base/source/fstreamer.h"

namespace Steinberg::Vst {

bool readStateStream(IBStream* stream, StateImage& image)
{
    if (stream == nullptr)
        return false;
    IBStreamer reader(stream, kLittleEndian);
    for (float& value : image) {
        // A failed read leaves the entries before it overwritten and those after it unchanged.
        if (!reader.readFloat(value))
            return false;
    }
    return true;
}

bool writeStateStream(IBStream* stream, const StateImage& image)
{
    if (stream == nullptr)
        return false;
    IBStreamer writer(stream, kLittleEndian);
    for (float value : image) {
        if (!writer.writeFloat(value))
            return false;
    }
    return true;
}

}  // namespace Steinberg::Vst
