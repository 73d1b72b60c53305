// Writes the editor of a fresh instance, rendered off-screen, as a PNG file (the README's
// docs/editor.png): render_editor <file.png> [scale]. The controller takes a fresh processor's
// state first, as every host hands it over, so the picture is what a user sees on opening.
#include "tests/editor/EditorTestSupport.h"

#include "processor/ReverbProcessor.h"

#include "public.sdk/source/common/memorystream.h"

#include <cstdio>
#include <cstdlib>

using namespace Steinberg;

namespace {

// A fresh processor's saved state, as a host reads it right after creating the instance.
IPtr<MemoryStream> freshProcessorState() {
    auto processor = owned(Vst::ReverbProcessor::createInstance(nullptr));
    FUnknownPtr<Vst::IComponent> component(processor);
    auto state = owned(new MemoryStream());
    if (!component || component->initialize(nullptr) != kResultOk)
        return nullptr;
    const bool saved = component->getState(state) == kResultOk;
    component->terminate();
    if (!saved)
        return nullptr;
    state->seek(0, IBStream::kIBSeekSet, nullptr);
    return state;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png> [scale]\n", argv[0]);
        return 2;
    }
    const double scale = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (!(scale > 0.)) {
        std::fprintf(stderr, "scale must be positive\n");
        return 2;
    }
    editor_test::EditorHarness editor;
    if (!editor.editor) {
        std::fprintf(stderr, "the editor could not be built\n");
        return 1;
    }
    auto state = freshProcessorState();
    if (!state || editor.controller->setComponentState(state) != kResultOk) {
        std::fprintf(stderr, "the controller did not take the processor's state\n");
        return 1;
    }
    editor.advance(VSTGUI::VST3Editor::kUpdateInterval);
    editor.advance(400); // a switch container's crossfade
    auto render = editor.render(scale);
    if (!render || !render->writePNG(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
