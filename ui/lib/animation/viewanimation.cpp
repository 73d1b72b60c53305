/*
 * Runs one animation. start makes the first step, then either finishes at once or ties tick to a
 * view timer. Each tick adds one interval to elapsed and then either steps or finishes. cancel
 * stops and drops the timer, and finish cancels before its last calls, so no tick follows them.
 */
#include "ui/lib/animation/viewanimation.h"

#include "ui/lib/cframe.h"
#include "ui/lib/cviewtimer.h"

namespace VSTGUI::Animation {

ViewAnimation::ViewAnimation(std::unique_ptr<ITimingFunction> timing_, StepFunction step_, DoneFunction done_)
: timing(std::move(timing_)), step(std::move(step_)), done(std::move(done_))
{
}

SharedPointer<ViewAnimation> ViewAnimation::start(const CView* view, std::unique_ptr<ITimingFunction> timing,
                                                  StepFunction step, DoneFunction done)
{
	// The false argument adopts the new object's first reference instead of adding one.
	SharedPointer<ViewAnimation> animation(new ViewAnimation(std::move(timing), std::move(step), std::move(done)),
	                                       false);
	if (animation->step)
		animation->step(animation->timing->getPosition(0));
	if (!view || !view->getFrame() || animation->timing->isDone(0))
	{
		animation->finish();
		return animation;
	}
	auto* self = animation.get();
	animation->timer = makeViewTimer(view, [self](CVSTGUITimer*) { self->tick(); }, kTickInterval);
	// A timer that does not run never ticks, so the animation ends here.
	if (!animation->timer->isRunning())
		animation->finish();
	return animation;
}

void ViewAnimation::tick()
{
	SharedPointer<ViewAnimation> guard(this);
	// Example: with a length of 50, the ticks reach 16, 32 and 48, and the tick that reaches 64
	// finishes.
	elapsed += kTickInterval;
	if (timing->isDone(elapsed))
	{
		finish();
		return;
	}
	if (step)
		step(timing->getPosition(elapsed));
}

void ViewAnimation::cancel()
{
	if (timer)
	{
		timer->stop();
		timer = nullptr;
	}
}

void ViewAnimation::finish()
{
	SharedPointer<ViewAnimation> guard(this);
	cancel();
	// Taken out first: the functions may start another animation or drop
	// this one.
	auto stepAtEnd = std::move(step);
	auto doneAtEnd = std::move(done);
	step = {};
	done = {};
	if (stepAtEnd)
		stepAtEnd(timing->getPosition(timing->getLength()));
	if (doneAtEnd)
		doneAtEnd();
}

} // namespace VSTGUI::Animation
