// Tooltips drawn inside the frame: when the pointer rests on a view that has
// a tooltip text (kCViewTooltipAttribute) for the delay, a box with the text
// (one line per line break) appears below the pointer; it goes when the
// pointer leaves the view, moves on, or a button is pressed.
#pragma once

#include "ui/lib/ccolor.h"
#include "ui/lib/cfont.h"
#include "ui/lib/cview.h"
#include "ui/lib/cvstguitimer.h"
#include "ui/lib/iviewlistener.h"

#include <string>
#include <vector>

namespace VSTGUI {

// The box itself: added on top of the frame's views while shown; it takes
// no mouse events.
class CTooltipView : public CView
{
public:
	CTooltipView();
	// Sets the text and lays the box out near `where` inside `frameSize`.
	void show(const std::string& text, const CPoint& where, const CRect& frameSize);
	const std::vector<std::string>& getLines() const { return lines; }

	void draw(CDrawContext* context) override;

	static constexpr CCoord kLineHeight = 15.;
	static constexpr CCoord kPadding = 4.;
	// Below the pointer, clear of the cursor's picture.
	static constexpr CCoord kPointerOffset = 20.;

private:
	std::vector<std::string> lines;
	SharedPointer<CFontDesc> font;
};

class CTooltipSupport : public IMouseObserver
{
public:
	// Registers itself with the frame's mouse observers; the frame must
	// outlive it.
	explicit CTooltipSupport(CFrame* frame, uint32_t delay = 1000);
	~CTooltipSupport() noexcept override;
	CTooltipSupport(const CTooltipSupport&) = delete;
	CTooltipSupport& operator=(const CTooltipSupport&) = delete;

	bool isTooltipVisible() const { return tooltipView->isAttached(); }
	const CTooltipView* getTooltipView() const { return tooltipView; }
	CView* getCurrentView() const { return currentView; }

	// IMouseObserver
	void onMouseEntered(CView* view, CFrame* frame) override;
	void onMouseExited(CView* view, CFrame* frame) override;
	void onMouseEvent(MouseEvent& event, CFrame* frame) override;

	// Steps of the timer after the pointer came to rest, before hiding.
	static constexpr uint32_t kHideDelay = 200;
	static constexpr uint32_t kReshowDelay = 50;
	static constexpr uint32_t kSettleTime = 100;

private:
	enum class State
	{
		Hidden,
		Showing,
		Visible,
		ForceVisible,
		Hiding
	};

	void onMouseMoved(const CPoint& where);
	void onMouseDown();
	bool showTooltip();
	void hideTooltip();
	void onTimer();
	void startTimer(uint32_t fireTime);

	CFrame* frame;
	SharedPointer<CVSTGUITimer> timer;
	SharedPointer<CTooltipView> tooltipView;
	SharedPointer<CView> currentView;
	CPoint lastMouseMove;
	uint32_t delay;
	State state{State::Hidden};
};

} // namespace VSTGUI
