// A frame opened through a platform frame factory: redraw requests and the
// scale go through the platform, events come back through the callback.
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

// The fake logs the redraw requests, size changes, close calls and focus requests it receives, and
// always reports scale 2.
class FakePlatformFrame : public IPlatformFrame
{
public:
	bool invalidRect(const CRect& rect) override
	{
		invalid.push_back(rect);
		return true;
	}
	bool getSize(CRect& size) const override
	{
		size = frameSize;
		return true;
	}
	bool setSize(const CRect& newSize) override
	{
		frameSize = newSize;
		return true;
	}
	double getScaleFactor() const override { return 2.; }
	void onFrameClosed() override { closed = true; }
	bool takeFocus() override
	{
		++focusRequests;
		return true;
	}

	std::vector<CRect> invalid;
	CRect frameSize;
	bool closed{false};
	int focusRequests{0};
};

// The factory captures the arguments of createFrame and keeps the platform frame it made, so the
// test can inspect both afterwards.
class FakeFactory : public IPlatformFrameFactory
{
public:
	PlatformFramePtr createFrame(IPlatformFrameCallback* frame, const CRect& size, void* parent, PlatformType type,
	                             IPlatformFrameConfig*) override
	{
		callback = frame;
		parentSeen = parent;
		typeSeen = type;
		platform = makeOwned<FakePlatformFrame>();
		platform->frameSize = size;
		return platform;
	}
	IPlatformFrameCallback* callback{nullptr};
	void* parentSeen{nullptr};
	PlatformType typeSeen{PlatformType::kDefaultNative};
	SharedPointer<FakePlatformFrame> platform;
};

TEST(PlatformFrame, OpenForwardsRedrawsAndEvents)
{
	FakeFactory factory;
	auto* frame = new CFrame(CRect(0, 0, 100, 50), nullptr);
	// Without a registered factory, open has no platform layer to create and fails.
	EXPECT_FALSE(frame->open(nullptr)) << "no platform layer yet";
	setPlatformFrameFactory(&factory);
	int parentWindow = 0;
	ASSERT_TRUE(frame->open(&parentWindow, PlatformType::kX11EmbedWindowID));
	// The factory is registered only around this open call, so no other test picks it up.
	setPlatformFrameFactory(nullptr);
	EXPECT_EQ(factory.callback, frame);
	EXPECT_EQ(factory.parentSeen, &parentWindow);
	EXPECT_EQ(factory.typeSeen, PlatformType::kX11EmbedWindowID);
	// The frame takes its scale from the platform frame's answer.
	EXPECT_EQ(frame->getScaleFactor(), 2.);

	auto* view = new test::ColorView(CRect(10, 10, 20, 20), kWhiteCColor);
	frame->addView(view);
	// Clearing the log drops any redraw requests the addView call may have caused, so only the
	// next invalidation is counted.
	factory.platform->invalid.clear();
	view->invalid();
	ASSERT_EQ(factory.platform->invalid.size(), 1u);
	EXPECT_EQ(factory.platform->invalid.front(), CRect(10, 10, 20, 20));
	// The rect goes straight to the platform, and nothing is kept in the frame's own invalid list.
	EXPECT_TRUE(frame->getInvalidRects().empty());

	// The platform draws through the callback into its own context.
	auto context = COffscreenContext::create(CPoint(100, 50), 2.);
	// The platform draws by calling back into the frame with its own context. The view's area
	// comes out white and the rest black.
	factory.callback->platformDrawRect(context, CRect(0, 0, 100, 50));
	EXPECT_TRUE(near(context->getPointColor({15, 15}), kWhiteCColor));
	EXPECT_TRUE(near(context->getPointColor({5, 5}), kBlackCColor));

	frame->setFocusView(view);
	// Giving a view focus asks the platform frame for keyboard focus once.
	EXPECT_EQ(factory.platform->focusRequests, 1) << "keys need the window's keyboard focus";

	frame->setSize(120, 60);
	EXPECT_EQ(factory.platform->frameSize, CRect(0, 0, 120, 60));

	// A copy of the shared pointer keeps the fake alive, so its closed flag can be read after the
	// frame closes.
	auto platform = factory.platform;
	frame->close();
	EXPECT_TRUE(platform->closed);
}

} // namespace
} // namespace VSTGUI::test
