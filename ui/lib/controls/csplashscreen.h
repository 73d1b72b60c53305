// Splash screens: a left click on the control lays its splash view over the
// frame as the modal view; a left click on the splash view takes it away.
// CAnimationSplashScreen fades the splash in and out (animation 0: alpha over
// the animation time on a power-2 curve).
#pragma once

#include "ui/lib/animation/viewanimation.h"
#include "ui/lib/cframe.h"
#include "ui/lib/controls/ccontrol.h"

#include <optional>

namespace VSTGUI {

class CSplashScreen : public CControl, public IControlListener
{
public:
	// Shows `background` in `toDisplay` (frame coordinates) when clicked.
	CSplashScreen(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
	              const CRect& toDisplay, const CPoint& offset = CPoint(0, 0));
	~CSplashScreen() noexcept override;

	void draw(CDrawContext* context) override;
	// Only a left button hits (hovering and other buttons pass through).
	bool hitTest(const CPoint& where, const Event& event = noEvent()) override;
	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	bool removed(CView* parent) override;

	// The splash view was clicked.
	using CControl::valueChanged;
	void valueChanged(CControl* control) override;
	virtual void unSplash();

	CView* getSplashView() const { return modalView; }
	bool isSplashShown() const { return modalViewSessionID.has_value(); }

protected:
	// Ends the modal session and lets the button take clicks again.
	void endSplashSession();

	SharedPointer<CView> modalView;
	std::optional<ModalViewSessionID> modalViewSessionID;
};

class CAnimationSplashScreen : public CSplashScreen
{
public:
	CAnimationSplashScreen(const CRect& size, int32_t tag, CBitmap* background, CBitmap* splashBitmap);

	void setSplashBitmap(CBitmap* bitmap);
	CBitmap* getSplashBitmap() const;
	// Where the splash appears, in frame coordinates.
	void setSplashRect(const CRect& splashRect);
	const CRect& getSplashRect() const;
	void setAnimationIndex(uint32_t index) { animationIndex = index; }
	uint32_t getAnimationIndex() const { return animationIndex; }
	void setAnimationTime(uint32_t ms) { animationTime = ms; }
	uint32_t getAnimationTime() const { return animationTime; }

	void draw(CDrawContext* context) override;
	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	void unSplash() override;

	static constexpr float kFadePower = 2.f;

protected:
	// Starts the fade of animation `index`; false for an unknown index (the
	// splash then appears and goes without animation).
	virtual bool createAnimation(uint32_t index, uint32_t time, CView* splashView, bool removeViewAnimation);

private:
	SharedPointer<Animation::ViewAnimation> animation;
	uint32_t animationIndex{0};
	uint32_t animationTime{500};
};

} // namespace VSTGUI
