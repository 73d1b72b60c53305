/*
 * Looks up pictures by bitmap name and renders their strips. renderPicture makes one ARGB surface
 * the size of the strip times the scale and applies the scale first. For each frame it moves the
 * origin down one cell, and drawFrame clips to that cell before calling the picture's drawer.
 */
#include "resources/bitmaps/Picture.h"

#include <stdexcept>

namespace bitmaps {

const PictureSpec& findPicture(const std::string& bitmap)
{
    for (const PictureSpec& picture : pictureCatalogue())
        if (bitmap == picture.bitmap)
            return picture;
    // A name missing from the catalogue throws, so a typo never yields an empty picture.
    throw std::runtime_error("no picture " + bitmap);
}

void drawFrame(cairo_t* cr, const PictureSpec& picture, int frame)
{
    cairo_save(cr);
    // The clip keeps antialiased edges out of the neighbouring frames.
    cairo_rectangle(cr, 0, 0, picture.width, picture.frameHeight());
    cairo_clip(cr);
    cairo_new_path(cr);
    picture.draw(cr, frame);
    cairo_restore(cr);
}

cairo_surface_t* renderPicture(const PictureSpec& picture, int scale)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width * scale, picture.height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    for (int frame = 0; frame < picture.frames; ++frame) {
        cairo_save(cr);
        // For freeze_knob (height 80, 4 frames, cell 20), frame 2 starts at y 40 in
        // single-resolution units.
        cairo_translate(cr, 0, static_cast<double>(frame) * picture.frameHeight());
        drawFrame(cr, picture, frame);
        cairo_restore(cr);
    }
    // Cairo keeps its first error in the context, so one check after all frames covers every draw
    // call. On failure the surface is freed before throwing, so the caller owns a surface only on
    // success.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error(std::string("drawing ") + picture.bitmap + ": " + cairo_status_to_string(status));
    }
    cairo_surface_flush(surface);
    return surface;
}

} // namespace bitmaps
