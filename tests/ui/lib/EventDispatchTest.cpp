// Events reach the topmost visible mouse-enabled view under the mouse, in that
// view's parent's coordinates; moves and the up follow the view that took the
// down; the modal view and the focus view get what is theirs.
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

// One journal entry per event offer: the receiving view's name, the event type and the position as
// the view saw it.
struct Received
{
	std::string view;
	EventType type;
	CPoint where;
};
using Journal = std::vector<Received>;

class RecordingView : public CView
{
public:
	RecordingView(const CRect& rect, std::string name_, Journal& journal_, bool consumes_ = true)
	: CView(rect), name(std::move(name_)), journal(journal_), consumes(consumes_)
	{
	}
	// Logging before the base class handles the event records every offer, including ones the view
	// then leaves unconsumed.
	void dispatchEvent(Event& event) override
	{
		// Events without a mouse position are logged at (0, 0).
		CPoint where;
		if (auto* positioned = asMousePositionEvent(event))
			where = positioned->mousePosition;
		journal.push_back({name, event.type, where});
		CView::dispatchEvent(event);
	}
	void onMouseDownEvent(MouseDownEvent& event) override
	{
		// The button state is stored before the consumes check, so non-consuming views also record
		// it.
		lastButtons = buttonStateFromMouseEvent(event);
		if (!consumes)
			return;
		event.consumed = true;
		if (oneClick)
			event.ignoreFollowUpMoveAndUpEvents(true);
	}
	void onMouseMoveEvent(MouseMoveEvent& event) override { event.consumed = consumes; }
	void onMouseUpEvent(MouseUpEvent& event) override { event.consumed = consumes; }
	void onMouseWheelEvent(MouseWheelEvent& event) override { event.consumed = consumes; }
	void onKeyboardEvent(KeyboardEvent& event) override { event.consumed = consumes; }

	std::string name;
	Journal& journal;
	// A view that does not consume leaves the event unconsumed. Whether it then passes to a view
	// beneath depends on transparency, as the glassy and opaque cases show.
	bool consumes;
	bool oneClick{false};
	CButtonState lastButtons;
};

// frame 200 x 100
//   a (0,0)-(50,50)       b (25,25)-(75,75) over a
//   disabled (40,40)-(60,60), mouse-disabled, over b
//   hidden (0,0)-(20,20), invisible, over a
//   glassy (100,0)-(140,40), transparent and not consuming, over knob (100,0)-(140,40)
//   opaque (150,0)-(190,40), not consuming, over under (150,0)-(190,40)
//   box (100,50)-(200,100), a container
//     inner (10,10)-(30,30) -> frame (110,60)-(130,80)
struct Scene
{
	// Views added later lie on top, so b covers a, glassy covers knob and opaque covers under.
	Scene()
	{
		frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
		add(new RecordingView(CRect(0, 0, 50, 50), "a", journal));
		b = add(new RecordingView(CRect(25, 25, 75, 75), "b", journal));
		add(new RecordingView(CRect(40, 40, 60, 60), "disabled", journal))->setMouseEnabled(false);
		add(new RecordingView(CRect(0, 0, 20, 20), "hidden", journal))->setVisible(false);
		add(new RecordingView(CRect(100, 0, 140, 40), "knob", journal));
		auto* glassy = add(new RecordingView(CRect(100, 0, 140, 40), "glassy", journal, false));
		glassy->setTransparency(true);
		add(new RecordingView(CRect(150, 0, 190, 40), "under", journal));
		add(new RecordingView(CRect(150, 0, 190, 40), "opaque", journal, false));
		box = new CViewContainer(CRect(100, 50, 200, 100));
		inner = new RecordingView(CRect(10, 10, 30, 30), "inner", journal);
		box->addView(inner);
		frame->addView(box);
	}
	// Closing the frame at the end of each scene means every case starts from a fresh frame.
	~Scene() { frame->close(); }
	RecordingView* add(RecordingView* view)
	{
		frame->addView(view);
		return view;
	}
	// Where the last event of `type` was.
	CPoint lastPosition(EventType type) const
	{
		// The search scans from the newest entry. The far-off sentinel marks that no such event
		// was logged.
		for (auto it = journal.rbegin(); it != journal.rend(); ++it)
			if (it->type == type)
				return it->where;
		return {-1e9, -1e9};
	}
	// Views that got an event of `type`, in order.
	std::vector<std::string> receivers(EventType type) const
	{
		std::vector<std::string> names;
		for (const auto& r : journal)
			if (r.type == type)
				names.push_back(r.view);
		return names;
	}

	Journal journal;
	CFrame* frame;
	RecordingView* b;
	CViewContainer* box;
	RecordingView* inner;
};

using Names = std::vector<std::string>;

TEST(EventDispatch, MouseDownReachesTopmostEnabledView)
{
	struct Case
	{
		CPoint where;
		Names offeredTo;
		CPoint local;
	};
	// The offeredTo list gives, in order, every view the down was offered to. For the glassy case
	// the event passes on to knob, which consumes it.
	const Case cases[] = {
	    {{10, 30}, {"a"}, {10, 30}},
	    {{30, 30}, {"b"}, {30, 30}},                 // b lies over a
	    {{45, 45}, {"b"}, {45, 45}},                 // the mouse-disabled view is passed over
	    {{5, 5}, {"a"}, {5, 5}},                     // the invisible view is passed over
	    {{110, 10}, {"glassy", "knob"}, {110, 10}},  // transparent and not consuming: passes it on
	    {{160, 10}, {"opaque"}, {160, 10}},          // opaque and not consuming: keeps it
	    {{115, 65}, {"inner"}, {15, 15}},            // in its container's coordinates
	    {{150, 90}, {}, {}},                         // the container alone takes nothing
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.where.x << "," << c.where.y);
		Scene scene;
		MouseDownEvent down(c.where, MouseButton::Left);
		scene.frame->dispatchEvent(down);
		EXPECT_EQ(scene.receivers(EventType::MouseDown), c.offeredTo);
		if (!c.offeredTo.empty())
		{
			EXPECT_EQ(scene.lastPosition(EventType::MouseDown), c.local);
			// Every receiver consumes the down except opaque, which keeps it from knob's neighbour
			// but leaves it unconsumed.
			EXPECT_EQ(bool(down.consumed), c.offeredTo.back() != "opaque");
		}
		// The frame hands the event back with its position restored to frame coordinates after
		// offering it in local ones.
		EXPECT_EQ(down.mousePosition, c.where) << "the event's position is given back";
	}
}

TEST(EventDispatch, MovesAndUpFollowTheViewThatTookTheDown)
{
	Scene scene;
	MouseDownEvent down(CPoint(115, 65), MouseButton::Left);
	scene.frame->dispatchEvent(down);
	// The move is far outside inner, yet it still goes to inner because inner took the down.
	MouseMoveEvent move(CPoint(10, 10), MouseButton::Left); // far outside it
	scene.frame->dispatchEvent(move);
	MouseUpEvent up(CPoint(12, 12), MouseButton::Left);
	scene.frame->dispatchEvent(up);
	EXPECT_EQ(scene.receivers(EventType::MouseMove), Names{"inner"});
	EXPECT_EQ(scene.receivers(EventType::MouseUp), Names{"inner"});
	// The up is given in inner's parent's coordinates. The box starts at (100, 50), so (12, 12)
	// becomes (-88, -38).
	EXPECT_EQ(scene.lastPosition(EventType::MouseUp), CPoint(-88, -38));

	// After the up, moves hover again: the view under the mouse.
	scene.journal.clear();
	// A move with no button pressed, after the up, reaches the view under the mouse again.
	MouseMoveEvent hover(CPoint(30, 30));
	scene.frame->dispatchEvent(hover);
	EXPECT_EQ(scene.receivers(EventType::MouseMove), Names{"b"});

	// A view that asks for no follow-up events gets none.
	scene.journal.clear();
	scene.b->oneClick = true;
	MouseDownEvent click(CPoint(30, 30), MouseButton::Left);
	// A click count of 2 makes the button state report a double click.
	click.clickCount = 2;
	scene.frame->dispatchEvent(click);
	MouseUpEvent release(CPoint(30, 30), MouseButton::Left);
	scene.frame->dispatchEvent(release);
	EXPECT_TRUE(scene.receivers(EventType::MouseUp).empty());
	EXPECT_TRUE(scene.b->lastButtons.isDoubleClick());
	EXPECT_TRUE(scene.b->lastButtons.isLeftButton());
}

TEST(EventDispatch, RemovingTheTrackedViewEndsTracking)
{
	Scene scene;
	MouseDownEvent down(CPoint(115, 65), MouseButton::Left);
	scene.frame->dispatchEvent(down);
	// Removing the view that took the down ends tracking, so the up reaches no view.
	scene.box->removeView(scene.inner);
	MouseUpEvent up(CPoint(115, 65), MouseButton::Left);
	scene.frame->dispatchEvent(up);
	EXPECT_TRUE(scene.receivers(EventType::MouseUp).empty());
}

TEST(EventDispatch, WheelGoesToTheViewUnderTheMouse)
{
	Scene scene;
	MouseWheelEvent wheel;
	// The wheel goes to the view under the mouse. Inside the box at (100, 50), the point (116, 66)
	// becomes (16, 16).
	wheel.mousePosition = CPoint(116, 66);
	wheel.deltaY = 1.;
	wheel.modifiers.add(ModifierKey::Shift);
	scene.frame->dispatchEvent(wheel);
	EXPECT_EQ(scene.receivers(EventType::MouseWheel), Names{"inner"});
	EXPECT_EQ(scene.lastPosition(EventType::MouseWheel), CPoint(16, 16));
	EXPECT_TRUE(wheel.consumed);
}

TEST(EventDispatch, ModifiersMapToButtonState)
{
	struct Case
	{
		std::vector<ModifierKey> keys;
		int32_t state;
	};
	// Each modifier key maps to its own button-state bit, and several keys combine by OR.
	const Case cases[] = {
	    {{}, 0},
	    {{ModifierKey::Shift}, kShift},
	    {{ModifierKey::Control}, kControl},
	    {{ModifierKey::Alt}, kAlt},
	    {{ModifierKey::Shift, ModifierKey::Control, ModifierKey::Alt}, kShift | kControl | kAlt},
	};
	for (const auto& c : cases)
	{
		Modifiers mods;
		for (auto key : c.keys)
			mods.add(key);
		EXPECT_EQ(buttonStateFromEventModifiers(mods)(), c.state);
	}
	MouseDownEvent right(CPoint(), MouseButton::Right);
	// A right-button down with Control held maps to kRButton | kControl.
	right.modifiers = ModifierKey::Control;
	EXPECT_EQ(buttonStateFromMouseEvent(right)(), kRButton | kControl);
}

TEST(EventDispatch, ModalViewTakesAllMouseEventsUntilItEnds)
{
	Scene scene;
	// The splash covers the whole frame. While its modal session runs it receives the down over b
	// and the wheel over inner, and no other view gets them.
	auto* splash = new RecordingView(CRect(0, 0, 200, 100), "splash", scene.journal);
	splash->setTransparency(true);
	auto session = scene.frame->beginModalViewSession(splash);
	ASSERT_TRUE(session);
	EXPECT_EQ(scene.frame->getModalView(), splash);

	MouseDownEvent down(CPoint(30, 30), MouseButton::Left);
	scene.frame->dispatchEvent(down);
	MouseWheelEvent wheel;
	wheel.mousePosition = CPoint(116, 66);
	scene.frame->dispatchEvent(wheel);
	EXPECT_EQ(scene.receivers(EventType::MouseDown), Names{"splash"});
	EXPECT_EQ(scene.receivers(EventType::MouseWheel), Names{"splash"});

	EXPECT_TRUE(scene.frame->endModalViewSession(*session));
	// Ending the session also removes the modal view from the frame.
	EXPECT_FALSE(scene.frame->isChild(splash));
	EXPECT_EQ(scene.frame->getModalView(), nullptr);
	scene.journal.clear();
	MouseDownEvent after(CPoint(30, 30), MouseButton::Left);
	scene.frame->dispatchEvent(after);
	EXPECT_EQ(scene.receivers(EventType::MouseDown), Names{"b"});
}

TEST(EventDispatch, KeysGoToTheFocusViewWhichLosesFocusOnAClickElsewhere)
{
	Scene scene;
	KeyboardEvent unfocused;
	// With no focus view, a key event reaches no view.
	scene.frame->dispatchEvent(unfocused);
	EXPECT_TRUE(scene.receivers(EventType::KeyDown).empty());

	scene.frame->setFocusView(scene.inner);
	KeyboardEvent key;
	key.character = U'x';
	scene.frame->dispatchEvent(key);
	EXPECT_EQ(scene.receivers(EventType::KeyDown), Names{"inner"});
	// inner consumes keys, so the event comes back consumed.
	EXPECT_TRUE(key.consumed);

	MouseDownEvent inside(CPoint(115, 65), MouseButton::Left);
	scene.frame->dispatchEvent(inside);
	// A click inside the focus view keeps the focus.
	EXPECT_EQ(scene.frame->getFocusView(), scene.inner);
	MouseUpEvent up(CPoint(115, 65), MouseButton::Left);
	scene.frame->dispatchEvent(up);
	MouseDownEvent outside(CPoint(10, 10), MouseButton::Left);
	// A click on another view clears the focus entirely rather than moving it to that view.
	scene.frame->dispatchEvent(outside);
	EXPECT_EQ(scene.frame->getFocusView(), nullptr);
}

TEST(EventDispatch, EnterAndExitFollowTheMouse)
{
	Scene scene;
	MouseMoveEvent overA(CPoint(10, 30));
	scene.frame->dispatchEvent(overA);
	MouseMoveEvent overInner(CPoint(115, 65));
	scene.frame->dispatchEvent(overInner);
	// Moving from a to inner sends a an exit and inner an enter.
	EXPECT_EQ(scene.receivers(EventType::MouseEnter), (Names{"a", "inner"}));
	EXPECT_EQ(scene.receivers(EventType::MouseExit), Names{"a"});

	// An exit from the window sends an exit to the view the mouse was last over.
	MouseExitEvent leaveWindow(CPoint(-1, -1), {}, {});
	scene.frame->dispatchEvent(leaveWindow);
	EXPECT_EQ(scene.receivers(EventType::MouseExit), (Names{"a", "inner"}));
}

} // namespace
} // namespace VSTGUI::test
