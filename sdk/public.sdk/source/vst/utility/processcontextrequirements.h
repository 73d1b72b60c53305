// Builder for the flags an audio processor answers in getProcessContextRequirements.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace Steinberg {
namespace Vst {

// Collects IProcessContextRequirements flags by chaining, so a processor can answer with, for
// example, ProcessContextRequirements ().needTempo ().needTransportState (), which holds both
// flags ORed together.
struct ProcessContextRequirements
{
	using Self = ProcessContextRequirements;
	using Flags = IProcessContextRequirements::Flags;

	Self& needSystemTime () { return add (IProcessContextRequirements::kNeedSystemTime); }
	Self& needContinousTimeSamples () { return add (IProcessContextRequirements::kNeedContinousTimeSamples); }
	Self& needProjectTimeMusic () { return add (IProcessContextRequirements::kNeedProjectTimeMusic); }
	Self& needBarPositionMusic () { return add (IProcessContextRequirements::kNeedBarPositionMusic); }
	Self& needCycleMusic () { return add (IProcessContextRequirements::kNeedCycleMusic); }
	Self& needSamplesToNextClock () { return add (IProcessContextRequirements::kNeedSamplesToNextClock); }
	Self& needTempo () { return add (IProcessContextRequirements::kNeedTempo); }
	Self& needTimeSignature () { return add (IProcessContextRequirements::kNeedTimeSignature); }
	Self& needChord () { return add (IProcessContextRequirements::kNeedChord); }
	Self& needFrameRate () { return add (IProcessContextRequirements::kNeedFrameRate); }
	Self& needTransportState () { return add (IProcessContextRequirements::kNeedTransportState); }

	// Lets the builder stand wherever a uint32 is expected, so the chained expression can be
	// returned as the flag word.
	operator uint32 () const { return flags; }

	// Starts at 0, which asks for no process context fields.
	uint32 flags {0};

private:
	// ORs the flag in, so asking for one twice changes nothing, and returns this object so the
	// calls can be chained.
	Self& add (uint32 flag)
	{
		flags |= flag;
		return *this;
	}
};

} // namespace Vst
} // namespace Steinberg
