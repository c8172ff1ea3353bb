// dxgpack: builds one picture archive from a manifest of SVG files.
//
//   dxgpack --manifest <manifest.txt> --out <archive.dxg> [--search <dir>]...
//   dxgpack --png <picture.svg> <picture.png> [--key #RRGGBB]   (one picture, as the archive gets it)
//
// Each SVG named in the manifest is looked up beside the manifest first, then in every --search
// folder in order (where build-time generators leave theirs). The pictures are rasterised at their
// own size, colour-keyed (ColourKey.h) and written in manifest order. Any error stops the tool
// before the archive is written, so a broken picture never leaves a half-written archive behind.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/dxgpack/Manifest.h"
#include "tools/dxgpack/Rasterise.h"
#include "tools/dxgwriter/DxgWriter.h"

namespace fs = std::filesystem;
using namespace tw;
using namespace tw::dxgpack;

// Text in the pictures goes through pango and fontconfig, whose font cache lives until the process
// ends; in a sanitizer build that would fail every picture build.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Options {
  std::string manifest, out;
  std::vector<std::string> search;
  std::string pngIn, pngOut, key;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    if (a == "--manifest") o.manifest = argv[++i];
    else if (a == "--out") o.out = argv[++i];
    else if (a == "--search") o.search.push_back(argv[++i]);
    else if (a == "--key") o.key = argv[++i];
    else if (a == "--png" && i + 2 < argc) {
      o.pngIn = argv[++i];
      o.pngOut = argv[++i];
    } else return false;
  }
  if (!o.pngIn.empty()) return o.manifest.empty();
  return !o.manifest.empty() && !o.out.empty() && o.key.empty();
}

int Preview(const Options& o) {
  const RasterImage image = RasteriseSvg(o.pngIn);
  std::uint32_t key = 0;
  if (!o.key.empty()) key = std::uint32_t(std::stoul(o.key.substr(1), nullptr, 16));
  WritePng(o.pngOut, image.width, image.height, KeyedPixels(image, !o.key.empty(), key));
  return 0;
}

fs::path FindSvg(const Options& o, const std::string& name) {
  std::vector<fs::path> places{fs::path(o.manifest).parent_path()};
  for (const std::string& s : o.search) places.emplace_back(s);
  for (const fs::path& dir : places)
    if (fs::exists(dir / name)) return dir / name;
  throw std::runtime_error(name + ": no such SVG beside the manifest or in the search folders");
}

// Patterns must tile the picture exactly: a grid that leaves a strip over is an authoring slip
// that the game would silently cut off.
void CheckGrid(const ManifestEntry& e, int pictureSize, int pattern, int skip, const char* axis) {
  if (pattern == 0) return;
  const int step = pattern + skip;
  const int cells = (pictureSize + skip) / step;
  if (cells < 1 || (cells * step - skip != pictureSize && cells * step != pictureSize))
    throw std::runtime_error(e.name + ": picture " + axis + " " + std::to_string(pictureSize) +
                             " is not a whole number of patterns of " + std::to_string(pattern) + " with gap " +
                             std::to_string(skip));
}

DxgItem BuildItem(const Options& o, const ManifestEntry& e) {
  const RasterImage image = RasteriseSvg(FindSvg(o, e.svgFile).string());
  CheckGrid(e, image.width, e.patternWidth, e.skipWidth, "width");
  CheckGrid(e, image.height, e.patternHeight, e.skipHeight, "height");

  DxgItem item;
  item.name = e.name;
  item.patternWidth = e.patternWidth;
  item.patternHeight = e.patternHeight;
  item.skipWidth = e.skipWidth;
  item.skipHeight = e.skipHeight;
  item.systemMemory = false;
  item.transparent = e.transparent;
  item.transparentColor = PixelToColor(e.keyRgb);
  item.bitsPerPixel = e.bitsPerPixel;
  item.rle = false;
  item.topDown = false;
  item.picture = TSurface(image.width, image.height);
  const std::vector<std::uint32_t> pixels = KeyedPixels(image, e.transparent, e.keyRgb);
  std::copy(pixels.begin(), pixels.end(), item.picture.Pixels());
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::cerr << "usage: dxgpack --manifest <manifest.txt> --out <archive.dxg> [--search <dir>]...\n";
    return 2;
  }
  try {
    if (!o.pngIn.empty()) return Preview(o);
    std::ifstream in(o.manifest);
    if (!in) throw std::runtime_error(o.manifest + ": cannot open");
    const std::vector<ManifestEntry> entries = ParseManifest(in, o.manifest);
    if (entries.empty()) throw std::runtime_error(o.manifest + ": no pictures listed");
    std::vector<DxgItem> items;
    items.reserve(entries.size());
    for (const ManifestEntry& e : entries) items.push_back(BuildItem(o, e));

    // Write beside the target and rename, so a failed write never leaves a truncated archive.
    const fs::path out(o.out);
    if (out.has_parent_path()) fs::create_directories(out.parent_path());
    const fs::path temp = out.string() + ".part";
    try {
      WriteDxgArchive(temp.string(), items);
      fs::rename(temp, out);
    } catch (...) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw;
    }
  } catch (const std::exception& ex) {
    std::cerr << "dxgpack: " << ex.what() << "\n";
    return 1;
  }
  return 0;
}
