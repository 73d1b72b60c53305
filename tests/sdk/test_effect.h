// A minimal audio effect for the SDK tests: one stereo input, one stereo output, and a count of
// live instances so that tests see when the last reference is gone.
#pragma once

#include "public.sdk/source/vst/vstaudioeffect.h"

#include "pluginterfaces/base/ustring.h"

namespace sdktest {

class TestEffect : public Steinberg::Vst::AudioEffect
{
public:
	static inline int liveInstances = 0;

	TestEffect () { ++liveInstances; }
	~TestEffect () override { --liveInstances; }

	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override
	{
		const auto result = AudioEffect::initialize (context);
		if (result != Steinberg::kResultOk)
			return result;
		addAudioInput (STR16 ("Stereo In"), Steinberg::Vst::SpeakerArr::kStereo);
		addAudioOutput (STR16 ("Stereo Out"), Steinberg::Vst::SpeakerArr::kStereo);
		processContextRequirements.needTempo ();
		return Steinberg::kResultOk;
	}

	const Steinberg::Vst::ProcessSetup& setup () const { return processSetup; }

	static Steinberg::FUnknown* createInstance (void*)
	{
		return static_cast<Steinberg::Vst::IAudioProcessor*> (new TestEffect);
	}
};

} // namespace sdktest
