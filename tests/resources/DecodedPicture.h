#pragma once
// A picture of the compiled-in table, decoded with cairo, read in single-resolution
// coordinates whatever its scale.

#include <cairo.h>

#include <memory>
#include <string>

namespace bitmap_test {

struct Rgba
{
    double r, g, b, a; // straight (not premultiplied), 0..1

    double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// The resource name of a picture at `scale`: "KNOB3.PNG" at 1, "KNOB3_2X.PNG" at 2.
inline std::string resourceName(const std::string& upperPath, int scale)
{
    return upperPath + (scale == 2 ? "_2X.PNG" : ".PNG");
}

class DecodedPicture
{
public:
    // The table's entry of that resource name, decoded; an empty picture when it is missing or
    // does not decode.
    DecodedPicture(const std::string& resourceName, int scale);

    bool valid() const { return surface != nullptr; }
    int width() const;  // pixels
    int height() const; // pixels
    int scale() const { return pixelsPerUnit; }

    // The pixel under the point (x, y) of frame `frame`, in single-resolution units.
    Rgba at(double x, double y, int frame = 0, int frameHeight = 0) const;
    // A pixel by its own row and column.
    Rgba pixel(int column, int row) const;
    // The brightest pixel of a box in single-resolution units.
    double brightestIn(double x, double y, double w, double h) const;

private:
    std::shared_ptr<cairo_surface_t> surface;
    int pixelsPerUnit;
};

} // namespace bitmap_test
