#pragma once
// Reading and writing the stored processor state: the 64 image entries as little-endian
// 32-bit floats, nothing else.

#include "processor/StateImage.h"

namespace Steinberg {
class IBStream;
}

namespace Steinberg::Vst {

/** Reads the first 256 bytes of the stream into the image; false (image unspecified) when the
    stream is null or ends early. Bytes after the 256th are not read. */
bool readStateStream(IBStream* stream, StateImage& image);

/** Writes the image; false when the stream is null or refuses any of the bytes. */
bool writeStateStream(IBStream* stream, const StateImage& image);

}  // namespace Steinberg::Vst
