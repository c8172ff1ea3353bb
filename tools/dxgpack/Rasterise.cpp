/*
 * Rasterises an SVG with librsvg onto a Cairo ARGB32 surface and copies it row by row into a
 * packed RasterImage. KeyedPixels turns those pixels into colour-keyed surface pixels through
 * KeyedPixel, and WritePng writes packed 0x00RRGGBB pixels out through a Cairo RGB24 surface.
 * Handles, surfaces and contexts are held by unique_ptr with matching deleters, so each is
 * released when any of the throws below leaves the function.
 */
#include "tools/dxgpack/Rasterise.h"

#include "tools/dxgpack/ColourKey.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace tw::dxgpack {
namespace {

struct GObjectUnref {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes ownership of the error and frees it. A null error yields "unknown error".
std::string TakeMessage(GError* error) {
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return message;
}

}  // namespace

RasterImage RasteriseSvg(const std::string& path) {
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(path.c_str(), &error));
  if (!handle) throw RasteriseError(path + ": " + TakeMessage(error));
  // 96 dots per inch, so an SVG sized in physical units converts at 96 pixels to the inch.
  rsvg_handle_set_dpi(handle.get(), 96.0);

  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h))
    throw RasteriseError(path + ": the svg element needs width and height in pixels");
  // The size must be whole pixels from 1 to 8192: a width of 100.5 or 0 is rejected.
  if (w < 1 || h < 1 || w > 8192 || h > 8192 || w != std::floor(w) || h != std::floor(h))
    throw RasteriseError(path + ": picture size must be whole pixels between 1 and 8192");

  RasterImage image;
  image.width = int(w);
  image.height = int(h);
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw RasteriseError(path + ": cannot create a drawing surface");
  {
    // The context lives only for this block, so it is destroyed before the surface is flushed and
    // read.
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, w, h};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
      throw RasteriseError(path + ": " + TakeMessage(error));
  }
  cairo_surface_flush(surface.get());

  image.argb.resize(std::size_t(image.width) * std::size_t(image.height));
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The stride can exceed width*4, so rows are copied one at a time into the packed array.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(image.argb.data() + std::size_t(y) * std::size_t(image.width), data + std::size_t(y) * std::size_t(stride),
                std::size_t(image.width) * 4);
  return image;
}

std::vector<std::uint32_t> KeyedPixels(const RasterImage& image, bool transparent, std::uint32_t keyRgb) {
  std::vector<std::uint32_t> out(image.argb.size());
  // keyRgb is passed as the key pixel unchanged, since a surface pixel here has the same
  // 0x00RRGGBB layout the manifest uses.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = KeyedPixel(image.argb[i], transparent, keyRgb);
  return out;
}

void WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  // RGB24 keeps 4 bytes per pixel with the top byte unused. pixels must hold width*height entries.
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y)
    std::memcpy(data + std::size_t(y) * std::size_t(stride), pixels.data() + std::size_t(y) * std::size_t(width),
                std::size_t(width) * 4);
  // Tells Cairo its data was written directly, before it reads the surface for the PNG.
  cairo_surface_mark_dirty(surface.get());
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw RasteriseError(path + ": cannot write the PNG file");
}

}  // namespace tw::dxgpack
