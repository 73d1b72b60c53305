// At module entry the view layer learns where the editor's files are (the bundle's
// Contents/Resources folder, where the editor description lies) and gets the pictures compiled
// into the module.
#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/modulepath.h"
#include "ui/lib/resources.h"

#if __has_include("resources/EditorBitmaps.h")
#include "resources/EditorBitmaps.h"
#define HALLMERE_HAS_EDITOR_BITMAPS 1
#endif

namespace {

Steinberg::ModuleInitializer editorResources([] {
    VSTGUI::setResourceFolder(Steinberg::getBundleResourcesPath());
#ifdef HALLMERE_HAS_EDITOR_BITMAPS
    VSTGUI::setEmbeddedResources(kEditorBitmaps, kEditorBitmapCount);
#endif
});

Steinberg::ModuleTerminator editorResourcesEnd([] {
    VSTGUI::setEmbeddedResources(nullptr, 0);
    VSTGUI::setResourceFolder({});
});

}  // namespace
