// The module's class factory: the processor and the controller under their fixed identifiers.

#include "controller/ReverbController.h"
#include "processor/ReverbIds.h"
#include "processor/ReverbProcessor.h"
#include "processor/Version.h"

#include "public.sdk/source/main/pluginfactory.h"

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Copies at most Size - 1 characters and always terminates the result, truncating longer text,
// because strncpy alone leaves no terminator when the text fills the buffer.
template <size_t Size>
void copyText(char8 (&target)[Size], const char* text)
{
    std::strncpy(target, text, Size - 1);
    target[Size - 1] = 0;
}

PClassInfo2 makeClassInfo(const FUID& cid, const char* category, const char* name, uint32 flags,
                          const char* subCategories)
{
    PClassInfo2 info{};
    cid.toTUID(info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    copyText(info.category, category);
    copyText(info.name, name);
    info.classFlags = flags;
    copyText(info.subCategories, subCategories);
    copyText(info.vendor, "");
    copyText(info.version, kPluginVersion);
    copyText(info.sdkVersion, kPluginSdkVersion);
    return info;
}

FUnknown* createProcessor(void* context) { return ReverbProcessor::createInstance(context); }

FUnknown* createController(void* context) { return MyCompanyName::ReverbController::createInstance(context); }

}  // namespace

SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    try {
        // Later calls hand out the same factory with one more reference.
        if (gPluginFactory) {
            gPluginFactory->addRef();
            return gPluginFactory;
        }
        PFactoryInfo factoryInfo(kVendorName, kVendorUrl, kVendorEmail, PFactoryInfo::kUnicode);
        auto* factory = new CPluginFactory(factoryInfo);
        gPluginFactory = factory;

        // Static so that the class info outlives this call, since registerClass receives its
        // address; it is built only on the first call that creates the factory.
        static const PClassInfo2 processorInfo =
            makeClassInfo(ReverbProcessorUID, kVstAudioEffectClass, kProcessorClassName,
                          Vst::kDistributable, kProcessorSubCategories);
        factory->registerClass(&processorInfo, createProcessor);

        static const PClassInfo2 controllerInfo =
            makeClassInfo(ReverbControllerUID, kVstComponentControllerClass, kControllerClassName, 0, "");
        factory->registerClass(&controllerInfo, createController);
        return factory;
    } catch (...) {
        return nullptr;
    }
}
