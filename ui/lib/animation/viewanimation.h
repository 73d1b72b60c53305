// One running animation of a view: a timer on the view's frame ticks every
// kTickInterval ms and hands the timing function's progress to a step
// function, then calls the done function once. Elapsed time counts the ticks,
// so an animation of n ms takes ceil(n / kTickInterval) ticks.
#pragma once

#include "ui/lib/animation/timingfunctions.h"
#include "ui/lib/cvstguitimer.h"

#include <functional>
#include <memory>

namespace VSTGUI {
class CView;
}

namespace VSTGUI::Animation {

class ViewAnimation : public CBaseObject
{
public:
	using StepFunction = std::function<void(float position)>;
	using DoneFunction = std::function<void()>;

	static constexpr uint32_t kTickInterval = 16;

	// Starts at once with step(position at 0 ms). An animation whose view has
	// no frame (nothing can tick it) finishes at once.
	static SharedPointer<ViewAnimation> start(const CView* view, std::unique_ptr<ITimingFunction> timing,
	                                          StepFunction step, DoneFunction done = {});

	bool isRunning() const { return timer != nullptr; }
	// Stops without calling the done function.
	void cancel();
	// Jumps to the end: step(1), then done.
	void finish();

private:
	ViewAnimation(std::unique_ptr<ITimingFunction> timing, StepFunction step, DoneFunction done);
	void tick();

	std::unique_ptr<ITimingFunction> timing;
	StepFunction step;
	DoneFunction done;
	SharedPointer<CVSTGUITimer> timer;
	uint32_t elapsed{0};
};

} // namespace VSTGUI::Animation
