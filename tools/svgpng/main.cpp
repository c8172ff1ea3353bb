// svgpng: one SVG to a PNG with its transparency, at the SVG's own pixel size (the desktop
// icon is drawn as SVG like every other picture).
//
// Usage: svgpng <in.svg> <out.png>
#include <cairo.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "tools/dxgpack/Rasterise.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: svgpng <in.svg> <out.png>\n");
    return 2;
  }
  try {
    tw::dxgpack::RasterImage image = tw::dxgpack::RasteriseSvg(argv[1]);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.argb.data()), CAIRO_FORMAT_ARGB32,
                                            image.width, image.height, image.width * 4),
        &cairo_surface_destroy);
    if (cairo_surface_write_to_png(surface.get(), argv[2]) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "svgpng: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "svgpng: %s\n", e.what());
    return 1;
  }
  return 0;
}
