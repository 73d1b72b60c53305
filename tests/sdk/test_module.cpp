// A small VST 3 module built with hallmere_vst3_module, loaded by the module tests the way a
// host loads one. Its one class is registered only when the module's initialisers have run,
// and its factory's web address carries the resources folder the module found for itself.
#include "test_effect.h"

#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/modulepath.h"
#include "public.sdk/source/main/pluginfactory.h"

using namespace Steinberg;

namespace {
bool initialised = false;
const ModuleInitializer markInitialised ([] { initialised = true; });
const ModuleTerminator markTerminated ([] { initialised = false; });
const FUID kTestEffectUID (0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF);
} // namespace

extern "C" {

SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	PFactoryInfo info ("Test Maker", getBundleResourcesPath ().c_str (), "mailto:test@example.org",
	                   PFactoryInfo::kUnicode);
	auto* factory = new CPluginFactory (info);
	gPluginFactory = factory;
	if (initialised)
	{
		const PClassInfo2 effect (kTestEffectUID.toTUID (), PClassInfo::kManyInstances,
		                          kVstAudioEffectClass, "Test Effect", 0, "Fx", nullptr, "1.0.0",
		                          kVstVersionString);
		factory->registerClass (&effect, sdktest::TestEffect::createInstance);
	}
	return factory;
}

// Visible by attribute, but not in the module's export list: hosts must not see it.
SMTG_EXPORT_SYMBOL int NotExported () { return 1; }
}
