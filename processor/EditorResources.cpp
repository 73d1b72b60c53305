// At module entry the view layer learns where the editor's files are (the bundle's
// Contents/Resources folder, where the editor description lies) and gets the pictures compiled
// into the module.
#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/modulepath.h"
#include "ui/lib/resources.h"

#include "resources/EditorBitmaps.h"

namespace {

Steinberg::ModuleInitializer editorResources([] {
    VSTGUI::setResourceFolder(Steinberg::getBundleResourcesPath());
    VSTGUI::setEmbeddedResources(kEditorBitmaps, kEditorBitmapCount);
});

Steinberg::ModuleTerminator editorResourcesEnd([] {
    VSTGUI::setEmbeddedResources(nullptr, 0);
    VSTGUI::setResourceFolder({});
});

}  // namespace
