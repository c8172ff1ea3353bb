#pragma once
// Turning rasterised RGBA into the colour-keyed 24-bit pixels the archives hold.
//
// The game draws with a colour key, not with alpha, so every pixel is either the key or opaque.
// Soft edges from the rasteriser are settled here: below half opacity a pixel becomes the key;
// otherwise it is laid over a dark tone of its own colour, so an anti-aliased rim turns into a
// dark outline instead of blending towards the key (which would leave a magenta fringe on screen).
#include <cstdint>

namespace tw::dxgpack {

// Cairo's ARGB32: alpha in the top byte, colour premultiplied by alpha.
struct PremultipliedPixel {
  std::uint8_t a, r, g, b;
};

constexpr PremultipliedPixel UnpackArgb32(std::uint32_t argb) {
  return {std::uint8_t(argb >> 24), std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb)};
}

// Share of its own colour that the backing tone of an edge pixel keeps (out of 256).
inline constexpr int kEdgeToneShare = 96;

// One output channel: premultiplied value c over the dark tone of the straight colour.
constexpr std::uint8_t OverEdgeTone(std::uint8_t premultiplied, std::uint8_t alpha) {
  const int straight = alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha;
  const int tone = straight * kEdgeToneShare / 256;
  const int out = premultiplied + (tone * (255 - alpha) + 127) / 255;
  return std::uint8_t(out > 255 ? 255 : out);
}

// Surface pixel (0x00RRGGBB) for one rasterised pixel. keyPixel is the transparent colour as a
// surface pixel; with transparent false the picture is opaque and is laid over black.
constexpr std::uint32_t KeyedPixel(std::uint32_t argb, bool transparent, std::uint32_t keyPixel) {
  const PremultipliedPixel p = UnpackArgb32(argb);
  if (!transparent) return (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b;
  if (p.a < 128) return keyPixel;
  const std::uint32_t out = (std::uint32_t(OverEdgeTone(p.r, p.a)) << 16) |
                            (std::uint32_t(OverEdgeTone(p.g, p.a)) << 8) | OverEdgeTone(p.b, p.a);
  if (out != keyPixel) return out;
  // An opaque pixel that happens to be the key would vanish: move its blue channel one step.
  const std::uint32_t blue = out & 0xFFu;
  return (out & ~0xFFu) | (blue > 0 ? blue - 1 : blue + 1);
}

}  // namespace tw::dxgpack
