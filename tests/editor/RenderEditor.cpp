// Writes the editor of a fresh instance, rendered off-screen, as a PNG file (the README's
// docs/editor.png): render_editor <file.png> [scale].
#include "tests/editor/EditorTestSupport.h"

#include <cstdio>
#include <cstdlib>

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
    auto render = editor.render(scale);
    if (!render || !render->writePNG(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
