/*
 * A button that, on a left click, hands a separate splash view to the frame as a modal view
 * session, and removes it again when that view is left-clicked. The splash view reports its click
 * through the listener interface to the owning splash screen, whose valueChanged calls unSplash.
 * endSplashSession then ends the frame's session and turns mouse input back on. The animated
 * subclass fades the splash in after the session starts and fades it out before ending it.
 */
#include "ui/lib/controls/csplashscreen.h"

#include "ui/lib/cbitmap.h"

namespace VSTGUI {

namespace {
// The view laid over the frame: its bitmap, and a left click reports to the
// splash screen that owns it.
class SplashScreenView : public CControl
{
public:
	// The owner becomes the listener with tag -1, so its valueChanged(CControl*) receives the
	// click; the bitmap becomes this view's background.
	SplashScreenView(const CRect& area, IControlListener* owner, CBitmap* bitmap, const CPoint& offset_)
	: CControl(area, owner, -1, bitmap), offset(offset_)
	{
	}

	void draw(CDrawContext* context) override
	{
		// The offset picks which part of the bitmap is drawn into the view's rectangle.
		if (auto* bitmap = getDrawBackground())
			bitmap->draw(context, getViewSize(), offset);
		setDirty(false);
	}

	CMouseEventResult onMouseDown(CPoint&, const CButtonState& buttons) override
	{
		// Other buttons fall through, so the splash stays up.
		if (!buttons.isLeftButton())
			return kMouseEventNotHandled;
		// Notifies the listener, which for a splash screen closes the splash.
		valueChanged();
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	}

private:
	CPoint offset;
};

// True only for mouse events whose button state includes the left button; keyboard and other event
// types never match.
bool withLeftButton(const Event& event)
{
	switch (event.type)
	{
		case EventType::MouseDown:
		case EventType::MouseUp:
		case EventType::MouseMove:
		case EventType::MouseEnter:
		case EventType::MouseExit:
			return static_cast<const MouseEvent&>(event).buttonState.has(MouseButton::Left);
		default: return false;
	}
}
} // namespace

//--- CSplashScreen -------------------------------------------------------------

CSplashScreen::CSplashScreen(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag,
                             CBitmap* bitmap, const CRect& toDisplay, const CPoint& offset)
: CControl(viewSize, controlListener, controlTag, bitmap)
, modalView(new SplashScreenView(toDisplay, this, bitmap, offset), false)
{
}

// Detaches the splash view from this control, so a later click on that view has no listener
// pointing at this destroyed object.
CSplashScreen::~CSplashScreen() noexcept
{
	if (auto* splash = dynamic_cast<CControl*>(modalView.get()))
		splash->setListener(nullptr);
}

// Draws nothing for the button itself and only clears the dirty flag.
void CSplashScreen::draw(CDrawContext*)
{
	setDirty(false);
}

// Failing the hit test for hover and non-left events lets views beneath the button still receive
// them.
bool CSplashScreen::hitTest(const CPoint& where, const Event& event)
{
	return CControl::hitTest(where, event) && withLeftButton(event);
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const CButtonState& buttons)
{
	if (!buttons.isLeftButton())
		return kMouseEventNotHandled;
	// Toggles between min and max; e.g. with min 0 and max 1, a click from 0 gives 1 and shows the
	// splash, while a click from 1 gives 0 and shows nothing.
	value = value == getMax() ? getMin() : getMax();
	// A session opens only when none is open and a splash view exists.
	if (value == getMax() && !modalViewSessionID && modalView)
	{
		if (auto* frame = getFrame())
		{
			// The frame adopts a reference of its own for the session.
			modalView->remember();
			modalViewSessionID = frame->beginModalViewSession(modalView);
			// A failed start leaves the ID empty; the extra reference is then dropped so the count
			// stays balanced, and the listener hears nothing.
			if (modalViewSessionID)
				CControl::valueChanged();
			else
				modalView->forget();
		}
	}
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::valueChanged(CControl* control)
{
	// Only clicks from this control's own splash view count; any other control is ignored.
	if (control != modalView.get())
		return;
	// unSplash is virtual, so the animated subclass can fade out first; the listener is told
	// afterwards in either case.
	unSplash();
	CControl::valueChanged();
}

void CSplashScreen::unSplash()
{
	// Back to min, so the next click toggles to max and shows the splash again.
	value = getMin();
	endSplashSession();
}

void CSplashScreen::endSplashSession()
{
	if (modalView)
	{
		// Invalidating the splash view lets the frame repaint what lay under it; its mouse input
		// is turned back on because the animated subclass's fade-out turns it off.
		modalView->invalid();
		modalView->setMouseEnabled(true);
	}
	// Skipped when no session is open, so a second call ends no session.
	if (modalViewSessionID)
	{
		if (auto* frame = getFrame())
			frame->endModalViewSession(*modalViewSessionID);
		// Cleared even without a frame, so isSplashShown reports false afterwards.
		modalViewSessionID.reset();
	}
	// Undoes the setMouseEnabled(false) that the animated subclass applies to the button during
	// its fade-in.
	setMouseEnabled(true);
}

bool CSplashScreen::removed(CView* parent)
{
	// The splash goes with the button that showed it.
	if (modalViewSessionID)
		endSplashSession();
	return CControl::removed(parent);
}

//--- CAnimationSplashScreen ----------------------------------------------------

CAnimationSplashScreen::CAnimationSplashScreen(const CRect& viewSize, int32_t controlTag, CBitmap* bitmap,
                                               CBitmap* splashBitmap)
: CSplashScreen(viewSize, nullptr, controlTag, splashBitmap, CRect(0, 0, 0, 0))
{
	// The button's own bitmap goes straight into the view's background slot; the splash bitmap
	// went to the splash view through the base constructor, with an empty rectangle until
	// setSplashRect is called.
	CView::setBackground(bitmap);
}

void CAnimationSplashScreen::setSplashBitmap(CBitmap* bitmap)
{
	if (modalView)
		modalView->setBackground(bitmap);
}

CBitmap* CAnimationSplashScreen::getSplashBitmap() const
{
	return modalView ? modalView->getBackground() : nullptr;
}

void CAnimationSplashScreen::setSplashRect(const CRect& splashRect)
{
	if (modalView)
	{
		// Size and mouseable area are both set, so clicks anywhere in the new rectangle reach the
		// splash view.
		modalView->setViewSize(splashRect);
		modalView->setMouseableArea(splashRect);
	}
}

const CRect& CAnimationSplashScreen::getSplashRect() const
{
	// Falls back to the button's own rectangle when there is no splash view.
	return modalView ? modalView->getViewSize() : getViewSize();
}

void CAnimationSplashScreen::draw(CDrawContext* context)
{
	// Unlike the base class, this draws the button's own background.
	CView::draw(context);
	setDirty(false);
}

CMouseEventResult CAnimationSplashScreen::onMouseDown(CPoint& where, const CButtonState& buttons)
{
	const CMouseEventResult result = CSplashScreen::onMouseDown(where, buttons);
	// Fades in only when this click actually opened a session.
	if (modalView && isSplashShown() && value == getMax())
		createAnimation(animationIndex, animationTime, modalView, false);
	return result;
}

void CAnimationSplashScreen::unSplash()
{
	value = getMin();
	auto* frame = getFrame();
	// Does nothing unless the splash view is the frame's current modal view; in that case the
	// session is left as it is.
	if (!frame || frame->getModalView() != modalView.get())
		return;
	// For an unknown index or a detached control, the session ends at once without a fade.
	if (!createAnimation(animationIndex, animationTime, modalView, true))
		endSplashSession();
}

bool CAnimationSplashScreen::createAnimation(uint32_t index, uint32_t time, CView* splashView,
                                             bool removeViewAnimation)
{
	// Only index 0 is a known animation.
	if (!isAttached() || index != 0)
		return false;
	// Cancels a running fade so that only one fade drives the alpha.
	if (animation)
		animation->cancel();
	// Power-2 curve spread over `time` milliseconds.
	auto timing = std::make_unique<Animation::PowerTimingFunction>(time, kFadePower);
	if (removeViewAnimation)
	{
		// Fade out from wherever the fade-in got to, then end the session.
		splashView->setMouseEnabled(false);
		// E.g. a fade-in stopped at alpha 0.6 fades out from 0.6 to 0 as position goes from 0 to
		// 1.
		const float startAlpha = splashView->getAlphaValue();
		animation = Animation::ViewAnimation::start(
		    this, std::move(timing),
		    [splashView, startAlpha](float position) { splashView->setAlphaValue(startAlpha * (1.f - position)); },
		    [this]() { endSplashSession(); });
	}
	else
	{
		// The button takes no clicks while its splash is up.
		setMouseEnabled(false);
		// Starts invisible, and alpha then follows position from 0 to 1; the button stays
		// mouse-disabled until endSplashSession.
		splashView->setAlphaValue(0.f);
		animation = Animation::ViewAnimation::start(this, std::move(timing), [splashView](float position) {
			splashView->setAlphaValue(position);
		});
	}
	return true;
}

} // namespace VSTGUI
