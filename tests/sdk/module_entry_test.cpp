// Module entry and exit: call counting shared by both pairs of names, initialisers and
// terminators in priority order, the bundle path of a module file.
#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/modulepath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

extern "C" {
bool ModuleEntry (void* sharedLibraryHandle);
bool ModuleExit ();
bool InitDll ();
bool ExitDll ();
}

namespace {

std::vector<std::string>& calls ()
{
	static std::vector<std::string> list;
	return list;
}

using Steinberg::ModuleInitializer;
using Steinberg::ModuleTerminator;

// Registered out of order on purpose; equal priorities keep registration order.
const ModuleInitializer lateInit ([] { calls ().push_back ("init 2000"); }, 2000);
const ModuleInitializer earlyInit ([] { calls ().push_back ("init 10"); }, 10);
const ModuleInitializer defaultInitA ([] { calls ().push_back ("init default A"); });
const ModuleInitializer defaultInitB ([] { calls ().push_back ("init default B"); });
const ModuleTerminator lateExit ([] { calls ().push_back ("exit 5000"); }, 5000);
const ModuleTerminator earlyExit ([] { calls ().push_back ("exit 1"); }, 1);

const std::vector<std::string> kInitOrder {"init 10", "init default A", "init default B",
                                           "init 2000"};
const std::vector<std::string> kExitOrder {"exit 1", "exit 5000"};

TEST (ModuleEntry, FirstEntryRunsInitialisersInPriorityOrderLastExitRunsTerminators)
{
	calls ().clear ();
	int handle = 0;
	ASSERT_TRUE (ModuleEntry (&handle));
	EXPECT_EQ (calls (), kInitOrder);
	EXPECT_EQ (Steinberg::getPlatformModuleHandle (), &handle);

	// Nested entries through either name only count.
	ASSERT_TRUE (InitDll ());
	ASSERT_TRUE (ModuleEntry (nullptr));
	EXPECT_EQ (calls (), kInitOrder);
	EXPECT_EQ (Steinberg::getPlatformModuleHandle (), &handle);

	ASSERT_TRUE (ExitDll ());
	ASSERT_TRUE (ModuleExit ());
	EXPECT_EQ (calls ().size (), kInitOrder.size ()) << "terminators ran before the last exit";

	ASSERT_TRUE (ExitDll ());
	auto expected = kInitOrder;
	expected.insert (expected.end (), kExitOrder.begin (), kExitOrder.end ());
	EXPECT_EQ (calls (), expected);
	EXPECT_EQ (Steinberg::getPlatformModuleHandle (), nullptr);
}

TEST (ModuleEntry, ExitWithoutEntryIsRefusedAndRunsNothing)
{
	calls ().clear ();
	EXPECT_FALSE (ModuleExit ());
	EXPECT_FALSE (ExitDll ());
	EXPECT_TRUE (calls ().empty ());

	// The count did not go negative: one entry and one exit are a full cycle again.
	ASSERT_TRUE (InitDll ());
	ASSERT_TRUE (ModuleExit ());
	auto expected = kInitOrder;
	expected.insert (expected.end (), kExitOrder.begin (), kExitOrder.end ());
	EXPECT_EQ (calls (), expected);
}

TEST (ModulePath, BundleIsFoundFromTheModuleFile)
{
	struct Case
	{
		const char* modulePath;
		const char* bundle;
	};
	const Case cases[] = {
	    {"/usr/lib/vst3/Hallmere_2_NUVO.vst3/Contents/x86_64-linux/Hallmere_2_NUVO.so",
	     "/usr/lib/vst3/Hallmere_2_NUVO.vst3"},
	    {"/a b/X.vst3/Contents/aarch64-linux/X.so", "/a b/X.vst3"},
	    {"/usr/lib/libfoo.so", ""},
	    {"/X.vst3/Resources/x86_64-linux/X.so", ""},
	    {"Contents/x86_64-linux/X.so", ""},
	    {"", ""},
	};
	for (const auto& c : cases)
		EXPECT_EQ (Steinberg::getBundlePathFromModulePath (c.modulePath), c.bundle) << c.modulePath;
}

TEST (ModulePath, ModuleFileIsTheLoadedObject)
{
	// Linked into this test program, the module file is the program itself: no bundle.
	const auto path = Steinberg::getModuleFilePath ();
	ASSERT_FALSE (path.empty ());
	EXPECT_TRUE (std::filesystem::path (path).is_absolute ());
	EXPECT_TRUE (std::filesystem::exists (path));
	EXPECT_EQ (Steinberg::getBundlePath (), "");
	EXPECT_EQ (Steinberg::getBundleResourcesPath (), "");
}

} // namespace
