// The message sub-controller, attached by a small description of its own (the bundle's never
// asks for it): its registration, the text edit bound to the controller's message text, and
// the two messages a control tagged 1000 sends.
#include "tests/editor/EditorTestSupport.h"

#include "controller/ReverbUIMessageController.h"
#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/ctextedit.h"
#include "ui/lib/cviewcontainer.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/utility/stringconvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Steinberg;
using namespace VSTGUI;
using namespace editor_test;
using MessageController = MyCompanyName::ReverbController::MessageController;

namespace {

// One 200×40 template whose inner container asks for the "MessageController" sub-controller. Its
// children in order are a text edit opened by double click and two on/off buttons tagged 1000 and
// 999; openEditor takes them by index.
constexpr const char* kDescription = R"({"vstgui-ui-description": {
 "version": "1", "bitmaps": {}, "fonts": {}, "colors": {}, "gradients": {},
 "control-tags": {"Send": "1000", "Other": "999"},
 "custom": {},
 "templates": {"view": {"attributes": {"class": "CViewContainer", "origin": "0, 0", "size": "200, 40"},
  "children": {"CViewContainer": {"attributes": {"class": "CViewContainer", "origin": "0, 0", "size": "200, 40",
                                                 "sub-controller": "MessageController"},
   "children": {
    "CTextEdit": {"attributes": {"class": "CTextEdit", "origin": "0, 0", "size": "100, 20", "style-doubleclick": "true"}},
    "COnOffButton": {"attributes": {"class": "COnOffButton", "origin": "100, 0", "size": "20, 20", "control-tag": "Send"}},
    "COnOffButton": {"attributes": {"class": "COnOffButton", "origin": "120, 0", "size": "20, 20", "control-tag": "Other"}}
   }}}}}}})";

// The processor's end of the connection: keeps what arrives.
class RecordingPeer : public Vst::IConnectionPoint {
public:
    // One message as it arrived: its id, its "Text" attribute as UTF-8 and its "MyData" bytes. An
    // attribute that was not present stays empty.
    struct Received {
        std::string id;
        std::string text;
        std::vector<uint8> data;
    };
    std::vector<Received> received;

    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(Vst::IMessage* message) override {
        Received r{message->getMessageID()};
        Vst::String128 text{};
        if (message->getAttributes()->getString("Text", text, sizeof(text)) == kResultOk)
            r.text = VST3::StringConvert::convert(text, 128);
        const void* data = nullptr;
        uint32 size = 0;
        if (message->getAttributes()->getBinary("MyData", data, size) == kResultOk)
            r.data.assign(static_cast<const uint8*>(data), static_cast<const uint8*>(data) + size);
        received.push_back(r);
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed at 1 because the peer is a fixture member and must never be deleted
    // through release.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// The bytes 0, 1, …, n−1; counting(100) is the binary payload the tests expect.
std::vector<uint8> counting(int n) {
    std::vector<uint8> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8>(i);
    return bytes;
}

class MessageControllerTest : public ::testing::Test {
public:
    void SetUp() override {
        useBundleResources();
        // The process id in the name keeps test processes running side by side from writing the
        // same file.
        path = std::filesystem::temp_directory_path() / ("message_controller_" + std::to_string(::getpid()) + ".uidesc");
        std::ofstream(path) << kDescription;
        controller = static_cast<MyCompanyName::ReverbController*>(
            static_cast<Vst::IEditController*>(MyCompanyName::ReverbController::createInstance(nullptr)));
        controller->initialize(&host);
        // Connecting the peer makes the controller's messages arrive in peer.received.
        controller->connect(&peer);
    }
    void TearDown() override {
        // The editor closes first, while the controller it uses is still initialized and
        // connected.
        closeEditor();
        controller->disconnect(&peer);
        controller->terminate();
        controller->release();
        std::filesystem::remove(path);
    }

    void openEditor() {
        editor = new VST3Editor(controller, "view", path.c_str());
        ASSERT_TRUE(editor->buildFrame(&timers));
        // The frame's first view is the template's container, and that container's first view is
        // the inner container with the sub-controller.
        auto* inner = editor->getFrame()->getView(0)->asViewContainer()->getView(0)->asViewContainer();
        ASSERT_NE(inner, nullptr);
        textEdit = dynamic_cast<CTextEdit*>(inner->getView(0));
        send = dynamic_cast<CControl*>(inner->getView(1));
        other = dynamic_cast<CControl*>(inner->getView(2));
        ASSERT_TRUE(textEdit && send && other);
    }
    void closeEditor() {
        if (!editor)
            return;
        editor->closeFrame();
        editor->release();
        editor = nullptr;
    }
    void setMessageText(const std::string& text) {
        const std::u16string wide = VST3::StringConvert::convert(text);
        controller->setMessageText(reinterpret_cast<const Vst::TChar*>(wide.c_str()));
    }
    std::string messageText() const { return VST3::StringConvert::convert(controller->getMessageText(), 128); }
    // Sends a down and then an up at one point; a count of 2 marks a double click. The scope
    // routes any timers created meanwhile to the manual factory.
    void click(const CPoint& where, int clicks = 1) {
        PlatformTimerFactoryScope scope(&timers);
        MouseDownEvent down(where, MouseButton::Left);
        down.clickCount = static_cast<uint32_t>(clicks);
        editor->getFrame()->dispatchEvent(down);
        MouseUpEvent up(where, MouseButton::Left);
        editor->getFrame()->dispatchEvent(up);
    }

    std::filesystem::path path;
    Vst::HostApplication host; // by value: the SDK copy's release never deletes it
    MyCompanyName::ReverbController* controller = nullptr;
    RecordingPeer peer;
    ManualTimerFactory timers;
    VST3Editor* editor = nullptr;
    CTextEdit* textEdit = nullptr;
    CControl* send = nullptr;
    CControl* other = nullptr;
};

TEST_F(MessageControllerTest, OnlyTheExactNameMakesOneAndTheListFollowsItsLife) {
    struct Case {
        const char* name;
        bool made;
    };
    for (const Case& c : {Case{"MessageController", true}, Case{"messagecontroller", false},
                          Case{"MessageControllerX", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.name ? c.name : "null");
        // The sub-controller is made only for the exact, case-sensitive name. A null name makes
        // none.
        IController* made = controller->createSubController(c.name, nullptr, nullptr);
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(controller->getMessageControllers().size(), c.made ? 1u : 0u);
        // Deleting a null pointer does nothing, so every case can delete.
        delete made;
        EXPECT_TRUE(controller->getMessageControllers().empty()) << "deleting it leaves the list";
    }
}

TEST_F(MessageControllerTest, TheBundlesEditorNeverAsksForIt) {
    EditorHarness bundleEditor;
    ASSERT_NE(bundleEditor.editor, nullptr);
    EXPECT_TRUE(bundleEditor.controller->getMessageControllers().empty());
}

TEST_F(MessageControllerTest, TheTextEditShowsTheMessageTextAndLeavingItStoresAtMost127Units) {
    setMessageText("hello");
    openEditor();
    ASSERT_EQ(controller->getMessageControllers().size(), 1u);
    EXPECT_EQ(controller->getMessageControllers()[0]->getTextEdit(), textEdit);
    EXPECT_EQ(textEdit->getText(), "hello");

    click(CPoint(50, 10), 2);
    ASSERT_TRUE(textEdit->isEditingText());
    PlatformTimerFactoryScope scope(&timers);
    // Types 200 letters cycling through a to z, more than the controller keeps.
    for (int i = 0; i < 200; ++i) {
        KeyboardEvent key;
        key.character = static_cast<char32_t>('a' + i % 26);
        editor->getFrame()->dispatchEvent(key);
    }
    editor->getFrame()->setFocusView(nullptr); // the text edit loses the focus
    const std::string stored = messageText();
    // Leaving the field stores only its first 127 units.
    EXPECT_EQ(stored.size(), 127u);
    EXPECT_EQ(stored.substr(0, 3), "abc");

    // A byte-swapping state load refreshes the text edit.
    setMessageText("A");
    MemoryStream stream;
    int8 one = 1;
    // A stream holding the single byte 1 stands for the byte-swapping load. It turns 'A', 0x0041,
    // into 0x4100.
    stream.write(&one, 1, nullptr);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setState(&stream), kResultOk);
    EXPECT_EQ(controller->getMessageText()[0], 0x4100);
    EXPECT_EQ(textEdit->getText(), VST3::StringConvert::convert(controller->getMessageText(), 128));

    closeEditor();
    // Closing the editor deletes the sub-controller, which removes itself from the list.
    EXPECT_TRUE(controller->getMessageControllers().empty()) << "closed with its view tree";
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    // A load after closing must not reach the deleted text edit.
    EXPECT_EQ(controller->setState(&stream), kResultOk) << "no text edit is touched any more";
}

TEST_F(MessageControllerTest, Tag1000AboveHalfSendsTheTextThenTheBinaryMessageAndResets) {
    setMessageText("ping");
    openEditor();
    struct Case {
        const char* name;
        // A pointer to member picks the control only after openEditor has filled it.
        CControl* MessageControllerTest::*control;
        float value;
        bool sends;
    };
    // Only tag 1000 above one half sends anything: 0.5 does not, and tag 999 never does. On
    // sending, the text message comes before the binary one and the control is set back to 0.
    for (const Case& c : {Case{"tag 1000 at 1.0", &MessageControllerTest::send, 1.f, true},
                          Case{"tag 1000 at 0.5", &MessageControllerTest::send, 0.5f, false},
                          Case{"tag 999 at 1.0", &MessageControllerTest::other, 1.f, false}}) {
        SCOPED_TRACE(c.name);
        peer.received.clear();
        CControl* control = this->*c.control;
        MessageController* sub = controller->getMessageControllers().at(0);
        control->setValue(c.value);
        sub->controlEndEdit(control);
        if (c.sends) {
            ASSERT_EQ(peer.received.size(), 2u);
            EXPECT_EQ(peer.received[0].id, "TextMessage");
            EXPECT_EQ(peer.received[0].text, "ping");
            EXPECT_EQ(peer.received[1].id, "BinaryMessage");
            EXPECT_EQ(peer.received[1].data, counting(100));
            EXPECT_EQ(control->getValue(), 0.f);
        } else {
            EXPECT_TRUE(peer.received.empty());
            EXPECT_EQ(control->getValue(), c.value);
        }
    }

    // The same through a click on the on/off button; without a text edit only the binary one.
    peer.received.clear();
    send->setValue(0.f);
    // The click turns the button from 0 to 1, which ends an edit that sends both messages and
    // resets it.
    click(CPoint(110, 10));
    ASSERT_EQ(peer.received.size(), 2u);
    EXPECT_EQ(send->getValue(), 0.f);
    MessageController* sub = controller->getMessageControllers().at(0);
    // Tells the sub-controller that its text edit is going, so from then on only the binary
    // message is sent.
    sub->viewWillDelete(textEdit);
    peer.received.clear();
    send->setValue(1.f);
    sub->controlEndEdit(send);
    ASSERT_EQ(peer.received.size(), 1u);
    EXPECT_EQ(peer.received[0].id, "BinaryMessage");
}

} // namespace
