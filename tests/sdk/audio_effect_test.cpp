// AudioEffect: buses, arrangements, sample sizes, set-up and the interfaces it answers.
#include "test_effect.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using sdktest::TestEffect;

namespace {

class AudioEffectTest : public ::testing::Test
{
protected:
	// Each test starts from an initialised effect, and TearDown terminates it again.
	void SetUp () override { ASSERT_EQ (effect->initialize (nullptr), kResultOk); }
	void TearDown () override { effect->terminate (); }

	SpeakerArrangement arrangement (BusDirection dir, int32 index)
	{
		// Starts at 0, so a failed query yields 0 unless the call itself changed the value.
		SpeakerArrangement arr = 0;
		EXPECT_EQ (effect->getBusArrangement (dir, index, arr), kResultTrue);
		return arr;
	}

	// owned adopts the single reference of the new object, so IPtr releases it when the fixture
	// ends.
	IPtr<TestEffect> effect = owned (new TestEffect);
};

struct ArrangementCase
{
	const char* name;
	std::vector<SpeakerArrangement> inputs;
	std::vector<SpeakerArrangement> outputs;
	tresult expected;
	// The arrangement expected on bus 0 after the call, stereo where the call is refused.
	SpeakerArrangement inputAfter;
	SpeakerArrangement outputAfter;
};

TEST_F (AudioEffectTest, SetBusArrangementsTakesWhatFitsTheBuses)
{
	const ArrangementCase cases[] = {
	    {"mono in, stereo out", {SpeakerArr::kMono}, {SpeakerArr::kStereo}, kResultTrue,
	     SpeakerArr::kMono, SpeakerArr::kStereo},
	    {"surround both", {SpeakerArr::k51}, {SpeakerArr::k51}, kResultTrue, SpeakerArr::k51,
	     SpeakerArr::k51},
	    {"empty input arrangement", {SpeakerArr::kEmpty}, {SpeakerArr::kStereo}, kResultTrue,
	     SpeakerArr::kEmpty, SpeakerArr::kStereo},
	    {"two inputs for one bus", {SpeakerArr::kMono, SpeakerArr::kMono}, {SpeakerArr::kMono},
	     kResultFalse, SpeakerArr::kStereo, SpeakerArr::kStereo},
	    {"two outputs for one bus", {SpeakerArr::kMono}, {SpeakerArr::kMono, SpeakerArr::kMono},
	     kResultFalse, SpeakerArr::kStereo, SpeakerArr::kStereo},
	    {"nothing given", {}, {}, kResultTrue, SpeakerArr::kStereo, SpeakerArr::kStereo},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		// Both buses are reset to stereo before each case, so each case starts from stereo. A
		// refused call must leave that stereo in place.
		SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
		effect->setBusArrangements (&in, 1, &out, 1);
		// Copies are taken because the call expects non-const pointers. In "nothing given" the
		// empty vectors pass a count of 0.
		auto inputs = c.inputs;
		auto outputs = c.outputs;
		EXPECT_EQ (effect->setBusArrangements (inputs.data (), static_cast<int32> (inputs.size ()),
		                                       outputs.data (), static_cast<int32> (outputs.size ())),
		           c.expected);
		EXPECT_EQ (arrangement (kInput, 0), c.inputAfter);
		EXPECT_EQ (arrangement (kOutput, 0), c.outputAfter);
	}
}

TEST_F (AudioEffectTest, HostileArrangementCallsAreRefused)
{
	SpeakerArrangement arr = SpeakerArr::kMono;
	// Passes a null array with a count of 1, then a negative input count, then a negative output
	// count.
	EXPECT_EQ (effect->setBusArrangements (nullptr, 1, &arr, 1), kInvalidArgument);
	EXPECT_EQ (effect->setBusArrangements (&arr, -1, &arr, 1), kInvalidArgument);
	EXPECT_EQ (effect->setBusArrangements (&arr, 1, &arr, -5), kInvalidArgument);
	// None of the refused calls changed the input bus.
	EXPECT_EQ (arrangement (kInput, 0), SpeakerArr::kStereo);

	// There is exactly one input bus, so index 1 is out of range just as -1 and 1000 are.
	for (int32 index : {-1, 1, 1000})
		EXPECT_EQ (effect->getBusArrangement (kInput, index, arr), kInvalidArgument) << index;
	// 42 is neither the input nor the output direction.
	EXPECT_EQ (effect->getBusArrangement (42, 0, arr), kInvalidArgument);
}

TEST_F (AudioEffectTest, BusesAreReportedToTheHost)
{
	EXPECT_EQ (effect->getBusCount (kAudio, kInput), 1);
	EXPECT_EQ (effect->getBusCount (kAudio, kOutput), 1);
	EXPECT_EQ (effect->getBusCount (kEvent, kInput), 0);

	BusInfo info {};
	ASSERT_EQ (effect->getBusInfo (kAudio, kOutput, 0, info), kResultTrue);
	EXPECT_EQ (info.channelCount, 2);
	EXPECT_EQ (info.busType, kMain);
	EXPECT_EQ (info.flags, static_cast<uint32> (BusInfo::kDefaultActive));
	EXPECT_EQ (strcmp16 (info.name, STR16 ("Stereo Out")), 0);

	// The channel count follows a new arrangement.
	SpeakerArrangement in = SpeakerArr::kMono, out = SpeakerArr::k51;
	// Mono in and 5.1 out; 5.1 has six channels.
	ASSERT_EQ (effect->setBusArrangements (&in, 1, &out, 1), kResultTrue);
	ASSERT_EQ (effect->getBusInfo (kAudio, kOutput, 0, info), kResultTrue);
	EXPECT_EQ (info.channelCount, 6);

	EXPECT_NE (effect->getAudioInput (0), nullptr);
	// Only index 0 exists for the audio buses, and there is no event input bus at all.
	EXPECT_EQ (effect->getAudioInput (1), nullptr);
	EXPECT_EQ (effect->getAudioOutput (-1), nullptr);
	EXPECT_EQ (effect->getEventInput (0), nullptr);
}

TEST_F (AudioEffectTest, TerminateRemovesTheBuses)
{
	// The explicit terminate is followed by a new initialize, so TearDown still finds an
	// initialised effect to terminate.
	ASSERT_EQ (effect->terminate (), kResultOk);
	EXPECT_EQ (effect->getBusCount (kAudio, kInput), 0);
	SpeakerArrangement arr = 0;
	EXPECT_EQ (effect->getBusArrangement (kOutput, 0, arr), kInvalidArgument);
	// Initialising again builds them again.
	ASSERT_EQ (effect->initialize (nullptr), kResultOk);
	EXPECT_EQ (effect->getBusCount (kAudio, kOutput), 1);
}

TEST_F (AudioEffectTest, OnlyThirtyTwoBitSamplesAreProcessed)
{
	EXPECT_EQ (effect->canProcessSampleSize (kSample32), kResultTrue);
	EXPECT_EQ (effect->canProcessSampleSize (kSample64), kResultFalse);
	EXPECT_EQ (effect->canProcessSampleSize (12345), kResultFalse);

	// These defaults hold before any setupProcessing call.
	EXPECT_EQ (effect->setup ().sampleRate, 44100.0);
	EXPECT_EQ (effect->setup ().symbolicSampleSize, kSample32);

	// The fields are process mode, sample size, maximum samples per block and sample rate.
	ProcessSetup setup {kRealtime, kSample64, 256, 96000.0};
	EXPECT_EQ (effect->setupProcessing (setup), kResultFalse);
	// The refused 64-bit set-up leaves the earlier sample rate in place.
	EXPECT_EQ (effect->setup ().sampleRate, 44100.0);
	setup.symbolicSampleSize = kSample32;
	EXPECT_EQ (effect->setupProcessing (setup), kResultOk);
	EXPECT_EQ (effect->setup ().sampleRate, 96000.0);
	EXPECT_EQ (effect->setup ().maxSamplesPerBlock, 256);
}

TEST_F (AudioEffectTest, DefaultsAndInterfaces)
{
	EXPECT_EQ (effect->getLatencySamples (), 0u);
	EXPECT_EQ (effect->getTailSamples (), kNoTail);
	EXPECT_EQ (effect->getProcessContextRequirements (),
	           static_cast<uint32> (IProcessContextRequirements::kNeedTempo));

	// Going through IAudioProcessor picks a single FUnknown base without ambiguity.
	FUnknown* unknown = static_cast<IAudioProcessor*> (effect.get ());
	const FUID* answered[] = {&IAudioProcessor::iid, &IProcessContextRequirements::iid,
	                          &IComponent::iid,      &IPluginBase::iid,
	                          &IConnectionPoint::iid, &FUnknown::iid};
	for (const auto* iid : answered)
	{
		void* obj = nullptr;
		EXPECT_EQ (unknown->queryInterface (*iid, &obj), kResultOk);
		ASSERT_NE (obj, nullptr);
		// Each successful query adds a reference, which is released here.
		static_cast<FUnknown*> (obj)->release ();
	}
	// obj starts non-null, so the check below shows that the refused query clears it.
	void* obj = reinterpret_cast<void*> (1);
	EXPECT_EQ (unknown->queryInterface (IEditController::iid, &obj), kNoInterface);
	EXPECT_EQ (obj, nullptr);
}

} // namespace
