// Loads the test module as a Linux host does: dlopen, ModuleEntry, GetPluginFactory.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>

using namespace Steinberg;

namespace {

using EntryFunction = bool (*) (void*);
using ExitFunction = bool (*) ();
using FactoryFunction = IPluginFactory* (*) ();

// Each test loads the module afresh. With RTLD_LOCAL its symbols are reached only through this
// handle, and TearDown closes only a handle that was actually opened.
class ModuleLoadTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		handle = dlopen (SDK_TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
		ASSERT_NE (handle, nullptr) << dlerror ();
	}
	void TearDown () override
	{
		if (handle)
			dlclose (handle);
	}

	// dlsym's void pointer is cast to the wanted function type; a missing name gives a null
	// pointer.
	template <typename Function>
	Function symbol (const char* name)
	{
		return reinterpret_cast<Function> (dlsym (handle, name));
	}

	void* handle = nullptr;
};

TEST_F (ModuleLoadTest, ExportsOnlyTheEntryFunctions)
{
	for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll"})
		EXPECT_NE (dlsym (handle, name), nullptr) << name;
	EXPECT_EQ (dlsym (handle, "NotExported"), nullptr);
	// An internal C++ symbol of the SDK must not be visible from outside the module.
	EXPECT_EQ (dlsym (handle, "_ZN9Steinberg10InitModuleEv"), nullptr) << "SDK internals leak out";
}

TEST_F (ModuleLoadTest, EntryRunsInitialisersAndTheModuleFindsItsBundle)
{
	auto entry = symbol<EntryFunction> ("ModuleEntry");
	auto exit = symbol<ExitFunction> ("ModuleExit");
	auto getFactory = symbol<FactoryFunction> ("GetPluginFactory");
	ASSERT_TRUE (entry && exit && getFactory);

	ASSERT_TRUE (entry (handle));
	IPluginFactory* factory = getFactory ();
	ASSERT_NE (factory, nullptr);
	// Two calls and one release are expected to leave one reference; it is released at the end,
	// where the count must reach 0.
	EXPECT_EQ (getFactory (), factory) << "the module keeps one factory";
	EXPECT_EQ (factory->release (), 1u);

	PFactoryInfo info;
	ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
	const auto resources = std::filesystem::path (SDK_TEST_BUNDLE_PATH) / "Contents" / "Resources";
	// The URL must be the bundle's Contents/Resources directory, compared after normalising the
	// path.
	EXPECT_EQ (std::filesystem::path (info.url), resources.lexically_normal ());

	ASSERT_EQ (factory->countClasses (), 1) << "initialisers did not run before the factory";
	PClassInfo classInfo;
	ASSERT_EQ (factory->getClassInfo (0, &classInfo), kResultOk);
	void* obj = nullptr;
	ASSERT_EQ (factory->createInstance (classInfo.cid, Vst::IAudioProcessor::iid, &obj), kResultOk);
	ASSERT_NE (obj, nullptr);
	// The instance is released before the factory, so the factory's last release can return 0.
	static_cast<Vst::IAudioProcessor*> (obj)->release ();

	EXPECT_EQ (factory->release (), 0u);
	// Exit balances the single entry above.
	EXPECT_TRUE (exit ());
}

} // namespace
