// The editor's X11 window on a private Xvfb, driven by a host run loop that the
// test pumps: it appears as the parent's child at size x scale, shows what the
// off-screen render shows, turns XTest input into the view tree's events,
// redraws only what changed, takes the keyboard for a focused view and leaves
// no window, registration or X error behind.
#include "X11TestSupport.h"

#include "tests/host/RunLoop.h"
#include "tests/host/XvfbDisplay.h"
#include "tests/ui/lib/UiTestSupport.h"
#include "ui/lib/cvstguitimer.h"
#include "ui/platform/x11/x11connection.h"
#include "ui/platform/x11/x11frame.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <string>
#include <vector>

namespace VSTGUI::test {
namespace {

// One record per event a RecordingView receives, so a test can check type, position, buttons,
// modifiers and keys after the fact. Fields the event's kind does not carry keep their defaults.
struct Seen
{
	EventType type;
	CPoint where;
	MouseEventButtonState buttons;
	Modifiers modifiers;
	uint32_t clickCount{0};
	CCoord deltaX{0.};
	CCoord deltaY{0.};
	char32_t character{0};
	VirtualKey virt{VirtualKey::None};
};

// A coloured view that keeps every event it gets and takes them all.
class RecordingView : public ColorView
{
public:
	RecordingView(const CRect& rect, CColor fill) : ColorView(rect, fill) {}

	// Fills a Seen from whichever event categories apply: a wheel event is also positioned, and a
	// key event overwrites the modifiers. Setting consumed stops the event from going on to the
	// views below. A MouseDown moves the focus here only when takesFocusOnClick is set.
	void dispatchEvent(Event& event) override
	{
		// Position, buttons and modifiers start empty and are filled only below, when the event
		// carries them.
		Seen seen{event.type, {}, {}, {}};
		if (auto* positioned = asMousePositionEvent(event))
		{
			seen.where = positioned->mousePosition;
			seen.modifiers = positioned->modifiers;
		}
		if (auto* mouse = asMouseEvent(event))
			seen.buttons = mouse->buttonState;
		if (auto* downUpMove = asMouseDownUpMoveEvent(event))
			seen.clickCount = downUpMove->clickCount;
		if (event.type == EventType::MouseWheel)
		{
			auto& wheel = static_cast<MouseWheelEvent&>(event);
			seen.deltaX = wheel.deltaX;
			seen.deltaY = wheel.deltaY;
		}
		if (auto* key = asKeyboardEvent(event))
		{
			seen.modifiers = key->modifiers;
			seen.character = key->character;
			seen.virt = key->virt;
		}
		journal.push_back(seen);
		if (event.type == EventType::MouseDown && takesFocusOnClick)
			getFrame()->setFocusView(this);
		event.consumed = true;
	}

	// Filters the journal for one event type and keeps arrival order. The tests index the result,
	// so order matters: downs[1] is the second press.
	std::vector<Seen> ofType(EventType type) const
	{
		std::vector<Seen> result;
		for (const auto& s : journal)
			if (s.type == type)
				result.push_back(s);
		return result;
	}

	std::vector<Seen> journal;
	bool takesFocusOnClick{false};
};

// Something with curves and text, to compare antialiased edges too.
class ArtView : public CView
{
public:
	using CView::CView;
	void draw(CDrawContext* context) override
	{
		// The redraw tests read this count to show whether a partial redraw reached this view.
		++drawCount;
		const CRect r = getViewSize();
		context->setFillColor(CColor(30, 30, 30));
		context->drawRect(r, kDrawFilled);
		context->setFillColor(CColor(240, 240, 240));
		context->setDrawMode(kAntiAliasing);
		context->drawEllipse(CRect(r.left + 8, r.top + 6, r.left + 70, r.bottom - 6), kDrawFilled);
		context->setFontColor(CColor(250, 210, 40));
		context->setFont(kNormalFont, 18);
		context->drawString("X11 4.5 dB", CRect(r.left + 76, r.top, r.right, r.bottom));
		// Clears the view's dirty flag once it has painted.
		setDirty(false);
	}
	int drawCount{0};
};

// A view with a running timer of its own, as meters and animations have.
class TimerView : public CView
{
public:
	// The scope makes the given run loop the factory while the timer is built, so the timer
	// belongs to that loop. At 20 ms, host->advance(50) fires it at 20 and 40, which is two ticks.
	TimerView(const CRect& rect, IPlatformTimerFactory* runLoop) : CView(rect)
	{
		PlatformTimerFactoryScope scope(runLoop);
		timer = SharedPointer<CVSTGUITimer>(new CVSTGUITimer([this](CVSTGUITimer*) { ++ticks; }, 20), false);
	}
	SharedPointer<CVSTGUITimer> timer;
	int ticks{0};
};

constexpr CCoord kFrameWidth = 200;
constexpr CCoord kFrameHeight = 150;
const CColor kBackground(20, 40, 90);
const CColor kRed(220, 30, 30);
const CColor kGreen(30, 200, 60);
// A raw 0x00RRGGBB pixel for XProbe::fill. In a capture it reads back as CColor(255, 0, 255),
// which is how the tests spot pixels the frame did not repaint.
constexpr uint32_t kMagenta = 0xff00ff;

// Takes the largest single-channel gap and ignores alpha. A distance of 0 means an exact match,
// and the tolerance of 24 applies to the worst channel.
int colorDistance(const CColor& a, const CColor& b)
{
	return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Counts the entries of /proc/self/fd. This includes "." and ".." and the descriptor opendir
// holds, but the same three show up on every call, so only the difference between two calls means
// anything. It returns 0 when the directory cannot be read.
int openDescriptorCount()
{
	int count = 0;
	if (DIR* dir = ::opendir("/proc/self/fd"))
	{
		while (::readdir(dir))
			++count;
		::closedir(dir);
	}
	return count;
}

class X11FrameTest : public ::testing::Test
{
protected:
	// The test is skipped when no Xvfb can be started, and TearDown then does nothing. The error
	// count is taken after the parent window exists, so TearDown compares only errors caused by
	// the frame.
	void SetUp() override
	{
		std::string why;
		xvfb = vst3host::XvfbDisplay::start(why);
		if (!xvfb)
			GTEST_SKIP() << why;
		probe = XProbe::open(xvfb->name());
		ASSERT_NE(probe, nullptr) << "no XTest on " << xvfb->name();
		X11::installFrameFactory();
		parent = xvfb->createParentWindow(800, 600);
		errorsBefore = X11::Connection::errorCount();
	}

	// The frame is closed before the checks, so leftover timers, handlers or X errors show up as
	// failures of the test that caused them.
	void TearDown() override
	{
		if (!xvfb)
			return;
		closeFrame();
		EXPECT_EQ(host->timerCount(), 0u);
		EXPECT_EQ(host->eventHandlerCount(), 0u);
		EXPECT_EQ(X11::Connection::errorCount(), errorsBefore) << "X errors on the window's connection";
		EXPECT_EQ(xvfb->errorCount(), 0);
	}

	// The scene: background, two recording views (a left, b right) and a drawing.
	void buildScene()
	{
		// The loop wraps the host's run loop. While the scope is active, the frame and anything it
		// creates take their timers from it.
		loop = X11::RunLoop::create(host);
		PlatformTimerFactoryScope scope(loop);
		frame = new CFrame(CRect(0, 0, kFrameWidth, kFrameHeight), nullptr);
		// The background is added first so it lies under the other views. All four views belong to
		// the frame after addView.
		frame->addView(new ColorView(CRect(0, 0, kFrameWidth, kFrameHeight), kBackground));
		a = new RecordingView(CRect(10, 10, 90, 70), kRed);
		b = new RecordingView(CRect(110, 10, 190, 70), kGreen);
		art = new ArtView(CRect(10, 80, 190, 140));
		frame->addView(a);
		frame->addView(b);
		frame->addView(art);
	}

	// When parentWindow is 0, the fixture's 800 x 600 parent is used. A failed open returns before
	// settle, so nothing is waited on for a frame that is not there.
	bool openFrame(double scale, unsigned long parentWindow = 0)
	{
		X11::FrameConfig config;
		config.runLoop = loop;
		config.scaleFactor = scale;
		const auto window = parentWindow ? parentWindow : parent;
		if (!frame->open(reinterpret_cast<void*>(window), PlatformType::kX11EmbedWindowID, &config))
			return false;
		settle();
		return true;
	}

	// platform() is null before opening, after closing, and for any platform frame that is not
	// X11, so window() then gives 0.
	X11::Frame* platform() const { return frame ? dynamic_cast<X11::Frame*>(frame->getPlatformFrame()) : nullptr; }
	Window window() const { return platform() ? platform()->getWindow() : 0; }

	// The view pointers are cleared along with the frame, so no test touches views after the
	// close. Releasing loop here lets TearDown count what the host still holds.
	void closeFrame()
	{
		if (frame)
			frame->close();
		frame = nullptr;
		a = b = nullptr;
		art = nullptr;
		loop = nullptr;
	}

	// Lets the server and the window's connection finish everything pending.
	void settle()
	{
		probe->sync();
		xvfb->settle(*host);
		// The server serves its clients in any order: a request that waits for a
		// reply on the window's own connection (here the pointer query) makes
		// sure it has handled everything the window sent, before the probe
		// looks or paints.
		if (auto* x11 = platform())
		{
			CPoint ignored;
			x11->getCurrentMousePosition(ignored);
			xvfb->settle(*host);
		}
	}

	// The cast reaches the drawCount that the RecordingViews inherit from ColorView.
	void resetDrawCounts()
	{
		for (auto* view : {static_cast<ColorView*>(a), static_cast<ColorView*>(b)})
			view->drawCount = 0;
		art->drawCount = 0;
	}

	// Compares the window's pixels with the off-screen render of the same tree.
	void expectShowsTheOffscreenPicture(double scale, const std::string& stem)
	{
		// The width and height are asserted first so the sampling loop below stays inside both
		// pictures.
		const auto shown = probe->capture(window());
		ASSERT_EQ(shown.width, static_cast<int>(kFrameWidth * scale));
		ASSERT_EQ(shown.height, static_cast<int>(kFrameHeight * scale));
		shown.writePNG(outputPath(stem + "_window", scale));
		auto rendered = renderView(frame, scale);
		ASSERT_NE(rendered, nullptr);
		int compared = 0, far = 0, worst = 0;
		// Every third pixel is sampled in both directions. At scale 1 that is 67 columns by 50
		// rows, 3350 samples, so at most 3350 / 200 = 16 may differ by more than 24.
		for (int y = 0; y < shown.height; y += 3)
			for (int x = 0; x < shown.width; x += 3)
			{
				const int d = colorDistance(shown.at(x, y), rendered->getPixel(x, y));
				++compared;
				worst = std::max(worst, d);
				// Antialiased edges may round differently on the server.
				if (d > 24)
					++far;
			}
		EXPECT_LE(far, compared / 200) << "worst difference " << worst;
		// Solid parts are exact.
		for (const auto& [point, color] : std::vector<std::pair<CPoint, CColor>>{
		         {{50, 40}, kRed}, {{150, 40}, kGreen}, {{100, 75}, kBackground}, {{5, 145}, kBackground}})
		{
			// The view points are scaled to device pixels: at scale 2, (50, 40) is checked at
			// (100, 80).
			const int x = static_cast<int>(point.x * scale), y = static_cast<int>(point.y * scale);
			EXPECT_EQ(colorDistance(shown.at(x, y), color), 0) << point.x << "," << point.y;
		}
	}

	static std::string outputPath(const std::string& stem, double scale)
	{
		// For example, stem "x11_scene_window" at scale 2 gives
		// UI_TEST_OUTPUT_DIR/x11_scene_window_2x.png.
		return std::string(UI_TEST_OUTPUT_DIR) + "/" + stem + "_" + std::to_string(static_cast<int>(scale)) + "x.png";
	}

	std::unique_ptr<vst3host::XvfbDisplay> xvfb;
	std::unique_ptr<XProbe> probe;
	Steinberg::IPtr<vst3host::RunLoop> host{Steinberg::owned(new vst3host::RunLoop)};
	SharedPointer<X11::RunLoop> loop;
	vst3host::XvfbDisplay::WindowId parent{0};
	CFrame* frame{nullptr};
	RecordingView* a{nullptr};
	RecordingView* b{nullptr};
	ArtView* art{nullptr};
	uint64_t errorsBefore{0};
};

class X11FrameScaleTest : public X11FrameTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(X11FrameScaleTest, AttachesAsTheParentsChildAtSizeTimesScaleAndShowsTheOffscreenPicture)
{
	const double scale = GetParam();
	buildScene();
	ASSERT_TRUE(openFrame(scale));
	const auto children = xvfb->children(parent);
	// The host's parent must hold exactly one child, the frame's window.
	ASSERT_EQ(children.size(), 1u);
	EXPECT_EQ(children[0], window());
	const auto size = xvfb->windowSize(window());
	EXPECT_EQ(size.width, static_cast<int>(kFrameWidth * scale));
	EXPECT_EQ(size.height, static_cast<int>(kFrameHeight * scale));
	EXPECT_EQ(frame->getScaleFactor(), scale);
	// The X connection and the wake-up descriptor, nothing else.
	EXPECT_EQ(host->eventHandlerCount(), 2u);
	expectShowsTheOffscreenPicture(scale, "x11_scene");
}

INSTANTIATE_TEST_SUITE_P(Scales, X11FrameScaleTest, ::testing::Values(1., 2.));

TEST_F(X11FrameTest, AScaleChangeResizesTheWindowAndRedrawsAtTheNewScale)
{
	buildScene();
	ASSERT_TRUE(openFrame(1.));
	// Going from scale 1 to 2 doubles the window to 400 x 300 device pixels and redraws at the new
	// scale. The step back to 1 then proves the change works in both directions.
	ASSERT_TRUE(platform()->setScaleFactor(2.));
	settle();
	EXPECT_EQ(frame->getScaleFactor(), 2.);
	const auto size = xvfb->windowSize(window());
	EXPECT_EQ(size.width, 400);
	EXPECT_EQ(size.height, 300);
	expectShowsTheOffscreenPicture(2., "x11_rescaled");

	ASSERT_TRUE(platform()->setScaleFactor(1.));
	settle();
	EXPECT_EQ(xvfb->windowSize(window()).width, 200);
	expectShowsTheOffscreenPicture(1., "x11_rescaled");
}

TEST_F(X11FrameTest, PressMoveAndReleaseArriveInViewUnitsWithButtonsAndModifiers)
{
	buildScene();
	ASSERT_TRUE(openFrame(2.));
	// Device pixel (60, 80) is view point (30, 40) at scale 2.
	probe->moveTo(window(), 60, 80);
	settle();
	probe->key(XK_Shift_L, true);
	probe->button(1, true);
	// With Shift and the left button held, the pointer moves to device (100, 90), which is view
	// point (50, 45). The move and the release arrive there, still in a's coordinates, while b
	// hears nothing.
	probe->moveTo(window(), 100, 90);
	probe->button(1, false);
	probe->key(XK_Shift_L, false);
	settle();

	ASSERT_FALSE(a->ofType(EventType::MouseEnter).empty());
	const auto downs = a->ofType(EventType::MouseDown);
	ASSERT_EQ(downs.size(), 1u);
	EXPECT_EQ(downs[0].where, CPoint(30, 40));
	EXPECT_TRUE(downs[0].buttons.isLeft());
	EXPECT_TRUE(downs[0].modifiers.is(ModifierKey::Shift));
	EXPECT_EQ(downs[0].clickCount, 1u);

	const auto moves = a->ofType(EventType::MouseMove);
	ASSERT_FALSE(moves.empty());
	EXPECT_EQ(moves.back().where, CPoint(50, 45));
	EXPECT_TRUE(moves.back().buttons.isLeft());
	EXPECT_TRUE(moves.back().modifiers.is(ModifierKey::Shift));

	const auto ups = a->ofType(EventType::MouseUp);
	ASSERT_EQ(ups.size(), 1u);
	EXPECT_EQ(ups[0].where, CPoint(50, 45));
	EXPECT_TRUE(ups[0].buttons.isLeft());
	EXPECT_TRUE(b->journal.empty());
}

TEST_F(X11FrameTest, RightAndMiddleButtonsAndTheDoubleClick)
{
	buildScene();
	ASSERT_TRUE(openFrame(1.));
	// XTest button 3 is the right button and 2 the middle one. Both presses land at (150, 40),
	// inside b.
	probe->moveTo(window(), 150, 40);
	probe->click(3);
	probe->click(2);
	settle();
	auto downs = b->ofType(EventType::MouseDown);
	ASSERT_EQ(downs.size(), 2u);
	EXPECT_TRUE(downs[0].buttons.isRight());
	EXPECT_TRUE(downs[1].buttons.isMiddle());

	// Three quick clicks in one place: single, double, single again.
	probe->moveTo(window(), 40, 40);
	probe->click(1);
	probe->click(1);
	probe->click(1);
	settle();
	downs = a->ofType(EventType::MouseDown);
	ASSERT_EQ(downs.size(), 3u);
	EXPECT_EQ(downs[0].clickCount, 1u);
	EXPECT_EQ(downs[1].clickCount, 2u);
	// The third quick click counts as 1 again: after a double click, counting starts over.
	EXPECT_EQ(downs[2].clickCount, 1u);
	EXPECT_EQ(a->ofType(EventType::MouseUp).size(), 3u);
}

TEST_F(X11FrameTest, ADragThatLeavesTheWindowKeepsTrackingUntilTheRelease)
{
	buildScene();
	ASSERT_TRUE(openFrame(1.));
	probe->moveTo(window(), 50, 40);
	probe->button(1, true);
	settle();
	// Far outside the 200 x 150 window, inside the host's window.
	probe->moveTo(parent, 500, 400);
	settle();
	probe->button(1, false);
	settle();
	const auto moves = a->ofType(EventType::MouseMove);
	ASSERT_FALSE(moves.empty());
	EXPECT_EQ(moves.back().where, CPoint(500, 400));
	const auto ups = a->ofType(EventType::MouseUp);
	ASSERT_EQ(ups.size(), 1u);
	EXPECT_EQ(ups[0].where, CPoint(500, 400));
}

TEST_F(X11FrameTest, WheelButtonsFourToSevenScrollWithTheirModifiers)
{
	buildScene();
	ASSERT_TRUE(openFrame(2.));
	// Device (100, 80) at scale 2 is view point (50, 40), inside a. Shift is held over all four
	// clicks.
	probe->moveTo(window(), 100, 80);
	probe->key(XK_Shift_L, true);
	for (unsigned int button : {4u, 5u, 6u, 7u})
		probe->click(button);
	probe->key(XK_Shift_L, false);
	settle();
	const auto wheels = a->ofType(EventType::MouseWheel);
	ASSERT_EQ(wheels.size(), 4u);
	// X buttons 4 and 5 scroll vertically (+1, −1) and 6 and 7 horizontally (−1, +1), in that
	// order.
	const CCoord expected[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
	for (size_t i = 0; i < 4; ++i)
	{
		SCOPED_TRACE(i + 4);
		EXPECT_EQ(wheels[i].deltaX, expected[i][0]);
		EXPECT_EQ(wheels[i].deltaY, expected[i][1]);
		EXPECT_EQ(wheels[i].where, CPoint(50, 40));
		EXPECT_TRUE(wheels[i].modifiers.is(ModifierKey::Shift));
	}
	// The wheel is no button: no down or up.
	EXPECT_TRUE(a->ofType(EventType::MouseDown).empty());
	EXPECT_TRUE(a->ofType(EventType::MouseUp).empty());
}

TEST_F(X11FrameTest, AnInvalidViewIsTheOnlyPartRedrawn)
{
	buildScene();
	ASSERT_TRUE(openFrame(1.));
	resetDrawCounts();
	// Magenta covers the whole window first, so any pixel repainted afterwards is visible as a
	// change.
	probe->fill(window(), 0, 0, 200, 150, kMagenta);
	b->invalid();
	// A second invalidation of the same view before the loop runs must merge with the first rather
	// than cause a second draw.
	b->invalid();
	settle();
	EXPECT_EQ(b->drawCount, 1) << "two invalidations, one redraw";
	EXPECT_EQ(a->drawCount, 0);
	EXPECT_EQ(art->drawCount, 0);
	const auto shown = probe->capture(window());
	EXPECT_EQ(colorDistance(shown.at(150, 40), kGreen), 0);
	// Outside b nothing was copied: the scribble stays.
	EXPECT_EQ(colorDistance(shown.at(50, 40), CColor(255, 0, 255)), 0);
	// (150, 100) lies inside art, which was not invalidated.
	EXPECT_EQ(colorDistance(shown.at(150, 100), CColor(255, 0, 255)), 0);
}

TEST_F(X11FrameTest, ExposeCopiesTheKeptPictureWithoutRedrawingViews)
{
	buildScene();
	ASSERT_TRUE(openFrame(2.));
	resetDrawCounts();
	// The fill covers all 400 x 300 device pixels. The expose asks only for the top-left 200 x 150
	// of them, which is view area (0, 0)–(100, 75) at scale 2.
	probe->fill(window(), 0, 0, 400, 300, kMagenta);
	probe->expose(window(), 0, 0, 200, 150);
	settle();
	EXPECT_EQ(a->drawCount + b->drawCount + art->drawCount, 0);
	const auto shown = probe->capture(window());
	// Device (100, 80) lies in the exposed part and over a, so it must show a's red, copied from
	// the kept picture.
	EXPECT_EQ(colorDistance(shown.at(100, 80), kRed), 0);
	EXPECT_EQ(colorDistance(shown.at(300, 80), CColor(255, 0, 255)), 0) << "only the exposed part is copied";
}

TEST_F(X11FrameTest, AFocusedViewGetsTheKeyboardAndGivesItBack)
{
	buildScene();
	ASSERT_TRUE(openFrame(1.));
	a->takesFocusOnClick = true;
	// This is noted so the end of the test can prove the keyboard went back to the same window.
	const Window focusBefore = probe->inputFocus();

	// No view has the focus: keys go on to the host's window, even under the pointer.
	probe->listenForKeys(parent);
	probe->moveTo(window(), 40, 40);
	probe->tap(XK_q);
	settle();
	EXPECT_TRUE(a->ofType(EventType::KeyDown).empty());
	// The host's listener heard the q, and a did not.
	EXPECT_EQ(probe->keyPressesHeard(), 1);

	probe->click(1);
	settle();
	// The click gives a the focus through takesFocusOnClick, and with it the frame takes the X
	// keyboard focus.
	ASSERT_EQ(frame->getFocusView(), a);
	EXPECT_EQ(probe->inputFocus(), window());

	// Away from the window the keys still reach the focused view.
	probe->moveTo(parent, 600, 500);
	probe->tap(XK_1);
	probe->tap(XK_period);
	probe->key(XK_Shift_L, true);
	probe->tap(XK_a);
	probe->key(XK_Shift_L, false);
	probe->key(XK_Control_L, true);
	probe->tap(XK_a);
	probe->key(XK_Control_L, false);
	for (auto keysym : {XK_BackSpace, XK_Delete, XK_Left, XK_Right, XK_Home, XK_End, XK_Tab, XK_Escape, XK_Return})
		probe->tap(keysym);
	settle();
	// The count stays at 1 from the earlier q, so none of the thirteen taps reached the host.
	EXPECT_EQ(probe->keyPressesHeard(), 1) << "the host heard keys meant for the text";

	struct Expected
	{
		char32_t character;
		VirtualKey virt;
		bool shift, control;
	};
	// Printable keys come as characters, with Shift giving 'A'. Control+a keeps 'a' with the
	// Control modifier. Editing and navigation keys come as virtual keys with no character.
	const std::vector<Expected> expected = {
	    {U'1', VirtualKey::None, false, false},   {U'.', VirtualKey::None, false, false},
	    {U'A', VirtualKey::None, true, false},    {U'a', VirtualKey::None, false, true},
	    {0, VirtualKey::Back, false, false},      {0, VirtualKey::Delete, false, false},
	    {0, VirtualKey::Left, false, false},      {0, VirtualKey::Right, false, false},
	    {0, VirtualKey::Home, false, false},      {0, VirtualKey::End, false, false},
	    {0, VirtualKey::Tab, false, false},       {0, VirtualKey::Escape, false, false},
	    {0, VirtualKey::Return, false, false},
	};
	std::vector<Seen> downs;
	for (const auto& key : a->ofType(EventType::KeyDown))
		if (key.virt != VirtualKey::ShiftModifier && key.virt != VirtualKey::ControlModifier)
			downs.push_back(key);
	ASSERT_EQ(downs.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(downs[i].character, expected[i].character);
		EXPECT_EQ(downs[i].virt, expected[i].virt);
		EXPECT_EQ(downs[i].modifiers.has(ModifierKey::Shift), expected[i].shift);
		EXPECT_EQ(downs[i].modifiers.has(ModifierKey::Control), expected[i].control);
	}
	// Every key down, modifiers included, has a matching key up.
	EXPECT_EQ(a->ofType(EventType::KeyUp).size(), a->ofType(EventType::KeyDown).size());

	// The focus goes: the keyboard goes back where it was, keys no longer arrive.
	frame->setFocusView(nullptr);
	settle();
	EXPECT_EQ(probe->inputFocus(), focusBefore);
	const auto keysSoFar = a->ofType(EventType::KeyDown).size();
	probe->moveTo(window(), 40, 40);
	probe->tap(XK_w);
	settle();
	EXPECT_EQ(a->ofType(EventType::KeyDown).size(), keysSoFar);
	// After the focus is released, the w tap reaches the host again, so the count becomes 2.
	EXPECT_EQ(probe->keyPressesHeard(), 2) << "the host's shortcuts work again";
}

TEST_F(X11FrameTest, UnderAnXEmbedEmbedderTheWindowIsMappedAndTakesTheKeyboardItself)
{
	// These are the XEmbed message codes the test sends below, standing for an embedder that has
	// taken the window, activated it and focused it.
	constexpr long kEmbeddedNotify = 0, kWindowActivate = 1, kFocusIn = 4;
	const Window embedder = probe->createWindow(400, 300);
	buildScene();
	ASSERT_TRUE(openFrame(1., embedder));
	// Version 0, flags "mapped": an embedder that reads it keeps the window shown.
	EXPECT_EQ(probe->xembedInfo(window()), (std::vector<unsigned long>{0, 1}));

	// As an XEmbed embedder does, the notify message carries the embedder's window ID in its first
	// data field.
	probe->sendXEmbed(window(), kEmbeddedNotify, static_cast<long>(embedder), 0);
	probe->sendXEmbed(window(), kWindowActivate);
	probe->sendXEmbed(window(), kFocusIn);
	settle();
	a->takesFocusOnClick = true;
	probe->moveTo(window(), 40, 40);
	probe->click(1);
	settle();
	ASSERT_EQ(frame->getFocusView(), a);
	EXPECT_EQ(probe->inputFocus(), window());
	// xembedMessagesHeard reads what reached the probe's windows, the embedder included. An empty
	// list means the frame sent the embedder no XEmbed message.
	EXPECT_TRUE(probe->xembedMessagesHeard().empty()) << "the embedder is not asked to move the focus";
	probe->moveTo(embedder, 300, 250);
	probe->tap(XK_5);
	settle();
	ASSERT_EQ(a->ofType(EventType::KeyDown).size(), 1u);
	EXPECT_EQ(a->ofType(EventType::KeyDown)[0].character, U'5');
	// The frame is closed before its embedder is destroyed, and TearDown's later close finds
	// nothing left to do.
	closeFrame();
	probe->destroyWindow(embedder);
}

TEST_F(X11FrameTest, ViewTimersRunOnTheHostsLoopOnlyWhileTheWindowIsOpen)
{
	buildScene();
	int ticks = 0;
	SharedPointer<CVSTGUITimer> timer;
	{
		// The editor builds its views with its run loop current.
		PlatformTimerFactoryScope scope(frame->getPlatformTimerFactory());
		// The scope is the frame's own timer factory, so the timer is tied to the window's loop
		// and registers with the host only once the frame opens.
		timer = SharedPointer<CVSTGUITimer>(new CVSTGUITimer([&](CVSTGUITimer*) { ++ticks; }, 33), false);
	}
	ASSERT_TRUE(openFrame(1.));
	EXPECT_EQ(host->timerCount(), 1u);
	host->advance(100);
	// A 33 ms interval over 100 ms fires at 33, 66 and 99, which is three ticks. After the close,
	// another 100 ms adds none.
	EXPECT_EQ(ticks, 3);
	closeFrame();
	EXPECT_EQ(host->timerCount(), 0u);
	host->advance(100);
	EXPECT_EQ(ticks, 3);
	EXPECT_TRUE(timer->stop());
	EXPECT_FALSE(timer->start()) << "a timer of a closed window cannot start again";
}

TEST_F(X11FrameTest, FiftyAttachAndRemoveCyclesLeaveNoWindowRegistrationOrDescriptor)
{
	const int descriptorsBefore = openDescriptorCount();
	for (int cycle = 0; cycle < 50; ++cycle)
	{
		SCOPED_TRACE(cycle);
		buildScene();
		// This 1 x 1 view brings its own 20 ms timer into every cycle, so each cycle also
		// registers and removes a timer.
		auto* ticking = new TimerView(CRect(0, 0, 1, 1), frame->getPlatformTimerFactory());
		frame->addView(ticking);
		// Odd cycles open at scale 2 and even cycles at scale 1, so both sizes of back buffer are
		// made and freed.
		ASSERT_TRUE(openFrame(cycle % 2 ? 2. : 1.));
		ASSERT_EQ(xvfb->children(parent).size(), 1u);
		host->advance(50);
		// 50 ms at 20 ms per tick is two ticks.
		ASSERT_EQ(ticking->ticks, 2);
		a->invalid();
		settle();
		closeFrame();
		// The settle after closing lets the server finish destroying the window before the
		// parent's children are counted.
		settle();
		ASSERT_TRUE(xvfb->children(parent).empty());
		ASSERT_EQ(host->timerCount(), 0u);
		ASSERT_EQ(host->eventHandlerCount(), 0u);
	}
	// Compared only once, after all fifty cycles, so a descriptor leaked per cycle would add up to
	// a difference of 50.
	EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST_F(X11FrameTest, AParentOfAnotherDepthTakesTheWindowToo)
{
	const Window deep = probe->createDeepWindow(400, 300);
	// createDeepWindow returns 0 when the server has no 32-bit TrueColor visual.
	if (deep == 0)
		GTEST_SKIP() << "the server offers no 32-bit visual";
	buildScene();
	ASSERT_TRUE(openFrame(1., deep));
	EXPECT_EQ(xvfb->children(deep).size(), 1u);
	expectShowsTheOffscreenPicture(1., "x11_deep_parent");
	closeFrame();
	probe->destroyWindow(deep);
}

TEST_F(X11FrameTest, AMissingParentFailsCleanlyAndAVanishedParentIsNoFault)
{
	buildScene();
	// A window ID that does not exist: no frame, nothing registered.
	const auto bogus = parent + 0x1000;
	// The failed open must leave the frame closed and register nothing with the host.
	EXPECT_FALSE(openFrame(1., bogus));
	EXPECT_FALSE(frame->isOpen());
	EXPECT_EQ(host->eventHandlerCount(), 0u);

	ASSERT_TRUE(openFrame(1.));
	// Some hosts destroy their window before they remove the view.
	xvfb->destroyWindow(parent);
	settle();
	closeFrame();
}

TEST_F(X11FrameTest, OpeningNeedsAnX11ParentAndARunLoop)
{
	buildScene();
	X11::FrameConfig noLoop;
	// There are three refusals: a config without a run loop, a platform type other than an X11
	// window ID, and no config at all. None of them may create a child window or register a
	// handler.
	EXPECT_FALSE(frame->open(reinterpret_cast<void*>(parent), PlatformType::kX11EmbedWindowID, &noLoop));
	X11::FrameConfig config;
	config.runLoop = loop;
	EXPECT_FALSE(frame->open(reinterpret_cast<void*>(parent), PlatformType::kHWND, &config));
	EXPECT_FALSE(frame->open(reinterpret_cast<void*>(parent), PlatformType::kX11EmbedWindowID, nullptr));
	EXPECT_TRUE(xvfb->children(parent).empty());
	EXPECT_EQ(host->eventHandlerCount(), 0u);
}

} // namespace
} // namespace VSTGUI::test
