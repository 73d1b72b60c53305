#pragma once
// A stream that takes only a given number of bytes and then refuses, as a full disk or a
// host's size-limited chunk does.

#include "pluginterfaces/base/ibstream.h"

namespace testsupport {

using namespace Steinberg;

// SDK interfaces have no virtual destructor; objects are released, never deleted through them.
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

}  // namespace testsupport
