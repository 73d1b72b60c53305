// Build step: draws the editor's 36 pictures at single and double resolution into PNG files,
// writes the source of the module's resource table, draws the bundle's two snapshot images,
// and leaves a contact sheet and an editor preview for people to look at.
// Usage: draw_editor_bitmaps <output folder>

#include "resources/bitmaps/ContactSheet.h"
#include "resources/bitmaps/EditorLayout.h"
#include "resources/bitmaps/EditorPreview.h"
#include "resources/bitmaps/Picture.h"
#include "resources/bitmaps/ResourceTableWriter.h"
#include "resources/bitmaps/Snapshot.h"
#include "resources/bitmaps/Typeface.h"

#include <cairo.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace bitmaps;

namespace {

// Turns a cairo failure into an exception, which main reports with exit status 1.
void writePng(cairo_surface_t* surface, const fs::path& path)
{
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
}

// The editor preview at scale 1 or 2.
cairo_surface_t* renderPreview(int scale)
{
    // The window size times the scale; the caller destroys the surface.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(layout::kWidth) * scale, static_cast<int>(layout::kHeight) * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    drawEditorPreview(cr);
    cairo_destroy(cr);
    return surface;
}

void run(const fs::path& out)
{
    // The typeface is loaded before any picture is drawn, since the pictures draw text.
    loadTypeface();
    const fs::path pictureFolder = out / "bitmaps";
    const fs::path snapshotFolder = out / "Snapshots";
    fs::create_directories(pictureFolder);
    fs::create_directories(snapshotFolder);

    std::vector<RenderedPicture> rendered;
    std::vector<ResourceFile> resources;
    for (const PictureSpec& spec : pictureCatalogue()) {
        // Both resolutions stay alive in rendered for the contact sheets and are destroyed only at
        // the end.
        RenderedPicture picture{&spec, renderPicture(spec, 1), renderPicture(spec, 2)};
        for (int scale : {1, 2}) {
            const fs::path file = pictureFolder / spec.fileName(scale);
            writePng(scale == 1 ? picture.single : picture.twice, file);
            // This entry is built after the PNG is written, because it records the written file's
            // size and absolute path.
            resources.push_back({resourceNameOf(spec.fileName(scale)), fs::absolute(file).string(),
                                 static_cast<std::size_t>(fs::file_size(file))});
        }
        rendered.push_back(picture);
    }
    // The table is written once, after every picture has both of its entries.
    writeResourceTable((out / "EditorBitmaps.cpp").string(), resources);

    for (const SnapshotImage& snapshot : snapshotImages()) {
        cairo_surface_t* image = renderSnapshot(snapshot);
        writePng(image, snapshotFolder / snapshot.fileName);
        cairo_surface_destroy(image);
    }

    // Each scale yields a sheet and a preview, with the _2x suffix for scale 2.
    for (int scale : {1, 2}) {
        const std::string suffix = scale == 2 ? "_2x.png" : ".png";
        cairo_surface_t* sheet = makeContactSheet(rendered, scale);
        writePng(sheet, out / ("contact_sheet" + suffix));
        cairo_surface_destroy(sheet);
        cairo_surface_t* preview = renderPreview(scale);
        writePng(preview, out / ("editor_preview" + suffix));
        cairo_surface_destroy(preview);
    }
    // These surfaces are freed last, after both contact sheets have read them.
    for (RenderedPicture& picture : rendered) {
        cairo_surface_destroy(picture.single);
        cairo_surface_destroy(picture.twice);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Exit status 2 means bad usage, 1 means a failed run and 0 means success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        run(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "draw_editor_bitmaps: %s\n", error.what());
        return 1;
    }
    return 0;
}
