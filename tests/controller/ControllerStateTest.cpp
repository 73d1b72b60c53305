// The controller's view of the processor state, its own state and its interfaces.
#include "ControllerTestSupport.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testing_support::ControllerFixture;

namespace {

// Writes only the first `bytes` bytes of the values, so a short state can be made. The stream is
// then rewound so the controller reads from the start.
IPtr<MemoryStream> streamOf(const std::vector<float>& values, size_t bytes) {
    auto stream = owned(new MemoryStream());
    int32 written = 0;
    stream->write(const_cast<float*>(values.data()), static_cast<int32>(bytes), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

// A processor image whose sets hold distinct, recognisable values.
std::vector<float> processorImage(float selector) {
    // Layout used by these tests: the set selector at 0, a value at 1, set A at 2 to 32 and set B
    // at 33 to 63, 64 floats or 256 bytes in all.
    std::vector<float> image(64);
    image[0] = selector;
    image[1] = 1.0f;
    for (int k = 2; k <= 32; ++k) {
        image[k] = 0.1f;            // set A
        image[k + 31] = 0.9f;       // set B
    }
    return image;
}

TEST(ControllerState, ComponentStateChoosesTheActiveSet) {
    struct Case {
        float selector;
        double expected;
    };
    // The selector picks set B from 0.5 up and set A below it, so 0.4999 reads 0.1 while 0.5 reads
    // 0.9. Reading a component state reports no edits to the handler.
    for (const Case& c : {Case{0.5f, 0.9}, Case{0.4999f, 0.1}, Case{1.0f, 0.9}, Case{0.0f, 0.1}}) {
        SCOPED_TRACE(c.selector);
        ControllerFixture f;
        ASSERT_EQ(f.controller->setComponentState(streamOf(processorImage(c.selector), 256)), kResultOk);
        EXPECT_NEAR(f.value(4), c.expected, 1e-6);
        EXPECT_NEAR(f.value(32), c.expected, 1e-6);
        EXPECT_EQ(f.value(1), 1.0);
        EXPECT_TRUE(f.handler.edits.empty());
    }
}

TEST(ControllerState, ShortOrMissingComponentStateChangesNothing) {
    ControllerFixture f;
    const double before = f.value(4);
    // 252 bytes is one float short of the full 256. The state is refused whole, and value 1, set
    // to 1.0 in the image, stays 0.0.
    EXPECT_EQ(f.controller->setComponentState(streamOf(processorImage(0.0f), 252)), kResultFalse);
    EXPECT_EQ(f.controller->setComponentState(nullptr), kResultFalse);
    EXPECT_EQ(f.value(4), before);
    EXPECT_EQ(f.value(1), 0.0);
}

TEST(ControllerState, HostileValuesInTheComponentStateStayInRange) {
    ControllerFixture f;
    std::vector<float> image = processorImage(0.0f);
    image[4] = std::numeric_limits<float>::quiet_NaN();
    // An out-of-range 7.0 is clamped to 1.0 and minus infinity to 0.0.
    image[13] = 7.0f;
    image[24] = -std::numeric_limits<float>::infinity();
    ASSERT_EQ(f.controller->setComponentState(streamOf(image, 256)), kResultOk);
    EXPECT_NEAR(f.value(4), 0.375, 1e-5);  // NaN falls back to the default
    EXPECT_EQ(f.value(13), 1.0);
    EXPECT_EQ(f.value(24), 0.0);
}

TEST(ControllerState, OwnStateIsOneZeroByte) {
    ControllerFixture f;
    auto stream = owned(new MemoryStream());
    ASSERT_EQ(f.controller->getState(stream), kResultOk);
    // The controller's own state is a single byte, and here it is zero.
    ASSERT_EQ(stream->getSize(), 1);
    EXPECT_EQ(stream->getData()[0], 0);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    EXPECT_EQ(f.controller->setState(stream), kResultOk);
    EXPECT_EQ(f.controller->getState(nullptr), kResultFalse);
}

TEST(ControllerState, ByteOrderFlagSwapsTheMessageText) {
    ControllerFixture f;
    const TChar letter[] = {0x0041, 0};
    f.controller->setMessageText(letter);
    const char8 swapped = 1;
    // The flag byte 1 swaps the text's byte order on each load: 0x0041 becomes 0x4100 after the
    // first load and 0x0041 again after the second.
    for (TChar expected : {TChar(0x4100), TChar(0x0041)}) {
        auto stream = owned(new MemoryStream());
        stream->write(const_cast<char8*>(&swapped), 1, nullptr);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(f.controller->setState(stream), kResultOk);
        EXPECT_EQ(f.controller->getMessageText()[0], expected);
    }
    auto empty = owned(new MemoryStream());
    EXPECT_EQ(f.controller->setState(empty), kResultFalse);
    EXPECT_EQ(f.controller->setState(nullptr), kResultFalse);
}

TEST(ControllerState, AnswersItsInterfaces) {
    ControllerFixture f;
    struct Case {
        const TUID& iid;
        bool answered;
    };
    const Case cases[] = {{IDataExchangeReceiver::iid, true}, {IEditController::iid, true},
                          {IEditController2::iid, true},      {IPluginBase::iid, true},
                          {IConnectionPoint::iid, true},      {FUnknown::iid, true},
                          {IUnitInfo::iid, false},            {IMidiMapping::iid, false}};
    for (const Case& c : cases) {
        // Set to a non-null value first, so a refusal is seen to clear the pointer.
        void* object = reinterpret_cast<void*>(1);
        const tresult result = f.controller->queryInterface(c.iid, &object);
        EXPECT_EQ(result == kResultOk, c.answered);
        if (c.answered) {
            ASSERT_NE(object, nullptr);
            // A successful query hands over a reference, which is released here.
            static_cast<FUnknown*>(object)->release();
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
}

TEST(ControllerState, MessagesAndViews) {
    ControllerFixture f;
    auto text = owned(new HostMessage());
    text->setMessageID("TextMessage");
    const TChar hello[] = {u'h', u'i', 0};
    text->getAttributes()->setString("Text", hello);
    // Only the message ID "TextMessage" is accepted. Another ID, no ID, or no message gives
    // kResultFalse.
    EXPECT_EQ(f.controller->notify(text), kResultOk);

    auto other = owned(new HostMessage());
    other->setMessageID("SomethingElse");
    EXPECT_EQ(f.controller->notify(other), kResultFalse);
    EXPECT_EQ(f.controller->notify(nullptr), kResultFalse);

    auto nameless = owned(new HostMessage());
    EXPECT_EQ(f.controller->notify(nameless), kResultFalse);

    // Only the exact name gives the editor (a new one each time, owned by the caller).
    IPlugView* editor = f.controller->createView("editor");
    ASSERT_NE(editor, nullptr);
    editor->release();
    for (const char* name : {"Editor", "editors", ""}) EXPECT_EQ(f.controller->createView(name), nullptr);
    EXPECT_EQ(f.controller->createView(nullptr), nullptr);
}

TEST(ControllerState, MidiAssignmentTable) {
    ControllerFixture f;
    ParamID id = 999;
    // The arguments are bus, channel and controller number. Channel 3, controller 7 maps to id 13
    // and controller 126 maps to id 0. Bus 1 and controller 2 have no assignment.
    EXPECT_EQ(f.controller->getMidiControllerAssignment(0, 3, 7, id), kResultOk);
    EXPECT_EQ(id, 13u);
    EXPECT_EQ(f.controller->getMidiControllerAssignment(0, 0, 126, id), kResultOk);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(f.controller->getMidiControllerAssignment(1, 0, 7, id), kResultFalse);
    EXPECT_EQ(f.controller->getMidiControllerAssignment(0, 0, 2, id), kResultFalse);
}

} // namespace
