// How an animation's progress (0..1) follows the time since its start.
#pragma once

#include <cstdint>

namespace VSTGUI::Animation {

class ITimingFunction
{
public:
	virtual ~ITimingFunction() noexcept = default;
	// Progress after `milliseconds`, 0 at the start and 1 from the end on.
	virtual float getPosition(uint32_t milliseconds) const = 0;
	virtual bool isDone(uint32_t milliseconds) const = 0;
	virtual uint32_t getLength() const = 0;
};

class TimingFunctionBase : public ITimingFunction
{
public:
	explicit TimingFunctionBase(uint32_t length_) : length(length_) {}
	bool isDone(uint32_t milliseconds) const override { return milliseconds >= length; }
	uint32_t getLength() const override { return length; }

protected:
	// Elapsed share of the length, 0..1.
	float fraction(uint32_t milliseconds) const
	{
		if (length == 0 || milliseconds >= length)
			return 1.f;
		return static_cast<float>(milliseconds) / static_cast<float>(length);
	}

private:
	uint32_t length;
};

class LinearTimingFunction : public TimingFunctionBase
{
public:
	using TimingFunctionBase::TimingFunctionBase;
	float getPosition(uint32_t milliseconds) const override { return fraction(milliseconds); }
};

// fraction ^ factor: slow at the start, fast at the end (factor 2 for the
// about screen's fade).
class PowerTimingFunction : public TimingFunctionBase
{
public:
	PowerTimingFunction(uint32_t length_, float factor_) : TimingFunctionBase(length_), factor(factor_) {}
	float getPosition(uint32_t milliseconds) const override;

private:
	float factor;
};

} // namespace VSTGUI::Animation
