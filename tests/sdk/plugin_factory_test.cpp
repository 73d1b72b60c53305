// CPluginFactory: factory and class information, creation by class identifier, refusals, the
// host context and the module's factory pointer.
#include "fake_host.h"
#include "test_effect.h"

#include "public.sdk/source/main/hostrunloop.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using sdktest::TestEffect;

namespace {

// kEffectUID is registered in SetUp with TestEffect's creator and kNullUID with a creator that
// returns null. SetUp never registers kUnknownUID, so it serves as the unknown class; only
// UnicodeRegistrationIsReportedToOlderHostsToo registers it, for that test alone.
const FUID kEffectUID (0x5C4C5A79, 0x5AC0D49B, 0xA4C892F2, 0xCC7176D2);
const FUID kNullUID (0x11111111, 0x22222222, 0x33333333, 0x44444444);
const FUID kUnknownUID (0xDEADBEEF, 0x0, 0x0, 0x1);

// Create function that returns null for every call. Through kNullUID it drives the "create
// function fails" case, which expects kOutOfMemory.
FUnknown* createNothing (void*) { return nullptr; }

// Keeps the low byte of each UTF-16 unit up to the terminator. The result matches the wide text
// only for ASCII, which covers every text registered in these tests.
std::string narrowed (const char16* text)
{
	std::string result;
	for (; *text; ++text)
		result += static_cast<char> (*text);
	return result;
}

class PluginFactoryTest : public ::testing::Test
{
protected:
	// The order of registration fixes the indices the tests use: the effect with its full
	// PClassInfo2 is index 0 and the null maker with a plain PClassInfo is index 1, giving a class
	// count of 2.
	void SetUp () override
	{
		const PClassInfo2 effectInfo (kEffectUID.toTUID (), PClassInfo::kManyInstances,
		                              kVstAudioEffectClass, "Test Effect", Vst::kDistributable,
		                              "Fx|Reverb", nullptr, "2.2.0.0", "VST 3.8.0");
		ASSERT_TRUE (factory->registerClass (&effectInfo, TestEffect::createInstance));
		const PClassInfo nullInfo (kNullUID.toTUID (), PClassInfo::kManyInstances,
		                           kVstComponentControllerClass, "Null Maker");
		ASSERT_TRUE (factory->registerClass (&nullInfo, createNothing));
	}
	// The run loop singleton is module-wide and outlives the fixture. Resetting it here stops a
	// run loop handed over in HostContextHandsItsRunLoopToTheModule from pointing at this
	// fixture's destroyed runLoop member in a later test.
	void TearDown () override { Linux::HostRunLoop::instance ().reset (); }

	// The host's side outlives what keeps it: the module's run loop until TearDown, the factory's
	// host context until the factory goes (declared after them).
	sdktest::FakeRunLoop runLoop;
	sdktest::FakeHostContext context;
	PFactoryInfo factoryInfo {"Corvane", "https://example.org", "mailto:info@example.org",
	                          PFactoryInfo::kUnicode};
	// owned() takes over the reference the constructor returns without adding one. The IPtr's
	// release at fixture destruction therefore frees the factory, and it does so before context
	// and runLoop because members are destroyed in reverse order.
	IPtr<CPluginFactory> factory = owned (new CPluginFactory (factoryInfo));
};

TEST_F (PluginFactoryTest, ReportsFactoryAndClassInformation)
{
	PFactoryInfo info;
	ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
	EXPECT_STREQ (info.vendor, "Corvane");
	EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
	// The 2 counts exactly SetUp's two registrations.
	ASSERT_EQ (factory->countClasses (), 2);

	PClassInfo2 info2;
	ASSERT_EQ (factory->getClassInfo2 (0, &info2), kResultOk);
	EXPECT_EQ (std::memcmp (info2.cid, kEffectUID.toTUID (), sizeof (TUID)), 0);
	// The category was given as kVstAudioEffectClass and is read back as that constant's text.
	EXPECT_STREQ (info2.category, "Audio Module Class");
	EXPECT_STREQ (info2.name, "Test Effect");
	EXPECT_STREQ (info2.subCategories, "Fx|Reverb");
	EXPECT_STREQ (info2.version, "2.2.0.0");
	EXPECT_STREQ (info2.sdkVersion, "VST 3.8.0");
	// classFlags is a uint32, so the enum value is cast to compare like with like.
	EXPECT_EQ (info2.classFlags, static_cast<uint32> (Vst::kDistributable));
	EXPECT_EQ (info2.cardinality, PClassInfo::kManyInstances);

	PClassInfo info1;
	// Index 1 was registered with a plain PClassInfo and is read through the oldest getter.
	ASSERT_EQ (factory->getClassInfo (1, &info1), kResultOk);
	EXPECT_STREQ (info1.category, "Component Controller Class");
	EXPECT_STREQ (info1.name, "Null Maker");

	// The unicode form carries the same texts, widened.
	PClassInfoW infoW;
	ASSERT_EQ (factory->getClassInfoUnicode (0, &infoW), kResultOk);
	EXPECT_EQ (narrowed (infoW.name), "Test Effect");
	EXPECT_EQ (narrowed (infoW.version), "2.2.0.0");
	EXPECT_EQ (narrowed (infoW.sdkVersion), "VST 3.8.0");
	// subCategories stays a narrow string in PClassInfoW, so it is compared directly instead of
	// through narrowed().
	EXPECT_STREQ (infoW.subCategories, "Fx|Reverb");
}

TEST_F (PluginFactoryTest, ClassInformationOutsideTheListIsRefused)
{
	PClassInfo info1;
	PClassInfo2 info2;
	PClassInfoW infoW;
	// The indices are below the list, one past the last registered class (2), and the largest
	// int32. Each of the three getters must refuse every one of them.
	for (int32 index : {-1, 2, 0x7FFFFFFF})
	{
		EXPECT_NE (factory->getClassInfo (index, &info1), kResultOk) << index;
		EXPECT_NE (factory->getClassInfo2 (index, &info2), kResultOk) << index;
		EXPECT_NE (factory->getClassInfoUnicode (index, &infoW), kResultOk) << index;
	}
	// A null output pointer is refused as well, for both class and factory information.
	EXPECT_NE (factory->getClassInfo2 (0, nullptr), kResultOk);
	EXPECT_NE (factory->getFactoryInfo (nullptr), kResultOk);
}

TEST_F (PluginFactoryTest, RegistersEachIdentifierOnce)
{
	const PClassInfo again (kEffectUID.toTUID (), PClassInfo::kManyInstances, kVstAudioEffectClass,
	                        "Again");
	// The same class identifier is refused even under another name. A null info and a null create
	// function are refused too, and the unchanged count of 2 shows that none of these left an
	// entry.
	EXPECT_FALSE (factory->registerClass (&again, TestEffect::createInstance));
	EXPECT_FALSE (factory->registerClass (static_cast<const PClassInfo*> (nullptr),
	                                      TestEffect::createInstance));
	const PClassInfo noFunction (kUnknownUID.toTUID (), 1, kVstAudioEffectClass, "No function");
	EXPECT_FALSE (factory->registerClass (&noFunction, nullptr));
	EXPECT_EQ (factory->countClasses (), 2);
	EXPECT_TRUE (factory->isClassRegistered (kEffectUID));
	EXPECT_FALSE (factory->isClassRegistered (kUnknownUID));
}

TEST_F (PluginFactoryTest, UnicodeRegistrationIsReportedToOlderHostsToo)
{
	// Registered after SetUp's two classes, so it lands at index 2. The getClassInfo2 and
	// getClassInfo reads below return the wide texts in narrow form.
	const PClassInfoW wide (kUnknownUID.toTUID (), 1, kVstAudioEffectClass, STR16 ("Wide Effect"), 0,
	                        "Fx", STR16 ("Maker"), STR16 ("1.2.3"), STR16 ("VST 3.8.0"));
	ASSERT_TRUE (factory->registerClass (&wide, TestEffect::createInstance));
	PClassInfo2 info2;
	ASSERT_EQ (factory->getClassInfo2 (2, &info2), kResultOk);
	EXPECT_STREQ (info2.name, "Wide Effect");
	EXPECT_STREQ (info2.vendor, "Maker");
	EXPECT_STREQ (info2.version, "1.2.3");
	PClassInfo info1;
	ASSERT_EQ (factory->getClassInfo (2, &info1), kResultOk);
	EXPECT_STREQ (info1.name, "Wide Effect");
}

TEST_F (PluginFactoryTest, CreatesByClassIdentifierWithOneReferenceForTheCaller)
{
	// liveInstances counts TestEffect objects. Starting at 0 shows that no earlier test leaked
	// one.
	ASSERT_EQ (TestEffect::liveInstances, 0);
	void* obj = nullptr;
	// The object comes back with exactly one reference for the caller, so the single release below
	// brings liveInstances back to 0.
	ASSERT_EQ (factory->createInstance (kEffectUID.toTUID (), IComponent::iid, &obj), kResultOk);
	ASSERT_NE (obj, nullptr);
	auto* component = static_cast<IComponent*> (obj);
	EXPECT_EQ (TestEffect::liveInstances, 1);

	{
		// The query adds a reference of its own. Ending the block drops it before
		// component->release(), otherwise that release would not destroy the effect.
		FUnknownPtr<IAudioProcessor> processor (component);
		EXPECT_TRUE (processor);
	}
	component->release ();
	EXPECT_EQ (TestEffect::liveInstances, 0);
}

// One refused createInstance call: the class and interface asked for and the result expected.
struct RefusedCase
{
	const char* name;
	const FUID* cid;
	const FUID* iid;
	tresult expected;
};

TEST_F (PluginFactoryTest, RefusesWhatItCannotCreate)
{
	// An unknown class and an interface TestEffect lacks both yield kNoInterface. The null maker's
	// create function returns null, which yields kOutOfMemory.
	const RefusedCase cases[] = {
	    {"unknown class", &kUnknownUID, &IComponent::iid, kNoInterface},
	    {"interface the class lacks", &kEffectUID, &IEditController::iid, kNoInterface},
	    {"create function fails", &kNullUID, &FUnknown::iid, kOutOfMemory},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		// obj is seeded with a non-null value so the check below proves the factory clears the
		// output on refusal.
		void* obj = reinterpret_cast<void*> (1);
		EXPECT_EQ (factory->createInstance (c.cid->toTUID (), c.iid->toTUID (), &obj), c.expected);
		EXPECT_EQ (obj, nullptr);
		// In the lacking-interface case an effect is created and then refused, so it must already
		// be destroyed here.
		EXPECT_EQ (TestEffect::liveInstances, 0) << "a refused instance is not leaked";
	}
	// A null output pointer or a null class identifier is an invalid argument, not a missing
	// class.
	EXPECT_EQ (factory->createInstance (kEffectUID.toTUID (), IComponent::iid, nullptr),
	           kInvalidArgument);
	void* obj = nullptr;
	EXPECT_EQ (factory->createInstance (nullptr, IComponent::iid, &obj), kInvalidArgument);
}

TEST_F (PluginFactoryTest, AnswersAllThreeFactoryInterfaces)
{
	// Each successful query adds a reference. Releasing it at once keeps the factory's count
	// balanced for the fixture's final release.
	for (const FUID* iid : {&IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid,
	                        &FUnknown::iid})
	{
		void* obj = nullptr;
		EXPECT_EQ (factory->queryInterface (iid->toTUID (), &obj), kResultOk);
		ASSERT_NE (obj, nullptr);
		static_cast<FUnknown*> (obj)->release ();
	}
	// An interface the factory does not offer yields kNoInterface and clears the seeded output.
	void* obj = reinterpret_cast<void*> (1);
	EXPECT_EQ (factory->queryInterface (IComponent::iid, &obj), kNoInterface);
	EXPECT_EQ (obj, nullptr);
}

TEST_F (PluginFactoryTest, HostContextHandsItsRunLoopToTheModule)
{
	// The context has no run loop yet: the factory keeps the context, but the module's run loop
	// stays empty.
	ASSERT_EQ (factory->setHostContext (&context), kResultOk);
	EXPECT_EQ (factory->getHostContext (), &context);
	EXPECT_EQ (Linux::HostRunLoop::instance ().get ().get (), nullptr);

	// Once the context offers a run loop, a second setHostContext hands it to the singleton. The
	// final null context is accepted as well.
	context.runLoop = &runLoop;
	ASSERT_EQ (factory->setHostContext (&context), kResultOk);
	EXPECT_EQ (Linux::HostRunLoop::instance ().get ().get (), &runLoop);
	EXPECT_EQ (factory->setHostContext (nullptr), kResultOk);
}

TEST (PluginFactoryGlobal, FactoryForgetsItselfWhenReleased)
{
	// A plain test without the fixture, because it sets the global gPluginFactory itself.
	PFactoryInfo info {"Corvane", "", "", PFactoryInfo::kUnicode};
	auto* factory = new CPluginFactory (info);
	gPluginFactory = factory;
	// The new factory starts with one reference: addRef makes 2, the first release leaves 1 with
	// the global still set, and the last release to 0 destroys the factory and clears the global.
	factory->addRef ();
	EXPECT_EQ (factory->release (), 1u);
	EXPECT_EQ (gPluginFactory, factory);
	EXPECT_EQ (factory->release (), 0u);
	EXPECT_EQ (gPluginFactory, nullptr);
}

} // namespace
