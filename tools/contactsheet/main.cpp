// contactsheet --data <folder with MenuImgs.dxg and GameImgs.dxg> --out <folder for PNG files>
//
// Writes sheet-menu.png and sheet-game.png (every item and pattern) and screen-*.png (previews of
// the screens). The archives are read through the game's reader, so a picture that shows here is
// one the game can load.
#include <filesystem>
#include <iostream>

#include "tools/contactsheet/ScreenPreviews.h"
#include "tools/contactsheet/SheetPage.h"
#include "tools/dxgpack/Rasterise.h"

namespace fs = std::filesystem;
using namespace tw;
using namespace tw::contactsheet;

namespace {

void Save(const fs::path& path, const TSurface& s) {
  std::vector<std::uint32_t> pixels(s.Pixels(), s.Pixels() + std::size_t(s.Width()) * std::size_t(s.Height()));
  dxgpack::WritePng(path.string(), s.Width(), s.Height(), pixels);
  std::cout << path.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--data") data = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  if (data.empty() || out.empty()) {
    std::cerr << "usage: contactsheet --data <Data folder> --out <folder>\n";
    return 2;
  }
  try {
    auto a = std::make_unique<Archives>();
    a->display.Initialize();
    a->menu.LoadArchive((fs::path(data) / "MenuImgs.dxg").string());
    a->menu.AttachDisplay(a->display);
    a->menu.BuildAllPatterns();
    const fs::path gamePath = fs::path(data) / "GameImgs.dxg";
    if (fs::exists(gamePath)) {
      a->game.LoadArchive(gamePath.string());
      a->game.AttachDisplay(a->display);
      a->game.BuildAllPatterns();
      a->hasGame = true;
    } else {
      std::cerr << "contactsheet: no " << gamePath.string() << "; game pictures left out\n";
    }
    fs::create_directories(out);
    Save(fs::path(out) / "sheet-menu.png", RenderSheet(a->menu, "MenuImgs.dxg", a->text));
    if (a->hasGame) Save(fs::path(out) / "sheet-game.png", RenderSheet(a->game, "GameImgs.dxg", a->text));
    for (const Preview& p : RenderScreens(*a)) Save(fs::path(out) / ("screen-" + p.name + ".png"), p.picture);
  } catch (const std::exception& e) {
    std::cerr << "contactsheet: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
