#pragma once
// TCanvas: the drawing context over a surface that the game's overlays write with, shaped
// like the Windows canvas the layout was designed on: a font, a brush and a pen that stay set
// until changed, text at a top-left point, text width, and rectangle outlines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Surface.h"
#include "engine/TextCache.h"

namespace tw {

enum TFontStyle : std::uint8_t { fsRegular = 0, fsBold = 1 };
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };
enum TPenStyle : std::uint8_t { psSolid, psClear };

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);

struct TFont {
  std::string Name = "Arial";
  int Size = 8;  // Windows points; 96 pixels per inch
  TFontStyle Style = fsRegular;
  TColor Color = clBlack;
};

// A solid brush paints behind text and inside rectangles; a clear one paints nothing.
struct TBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int Width = 1;
};

// One text as a canvas wrote it: its top-left corner, the text and the font in force.
struct TTextDraw {
  int x = 0, y = 0;
  std::string text;
  TFont font;
};

// Hears of every text a canvas writes. Headless runs record them, so a test can read what a
// screen says, where and in which font, without looking at pixels.
class ITextWatcher {
 public:
  virtual ~ITextWatcher() = default;
  virtual void TextDrawn(const TTextDraw& draw) = 0;
};

// A watcher that keeps every text written, in order.
class TTextRecorder : public ITextWatcher {
 public:
  void TextDrawn(const TTextDraw& draw) override { draws.push_back(draw); }
  std::vector<TTextDraw> draws;
};

class TCanvas {
 public:
  // Draws into the surface; text goes through the given cache. Both must outlive the canvas.
  TCanvas(TSurface& surface, TTextCache& text) : surface_(surface), text_(text) {}

  TFont Font;
  TBrush Brush;
  TPen Pen;

  // Writes the text with its cell's top-left corner at (x, y); with a solid brush the cell
  // is painted in the brush colour first. Bytes are Windows-1252.
  void TextOut(int x, int y, std::string_view text);
  // Advance width in pixels of the text in the current font.
  int TextWidth(std::string_view text);
  // Height in pixels of the text's cell in the current font.
  int TextHeight(std::string_view text);
  // Outlines the rectangle with the pen, Windows style: right and bottom edges excluded, a wide
  // pen centred on the outline; a solid brush fills the inside first.
  void Rectangle(int left, int top, int right, int bottom);

  // The surface drawn into.
  TSurface& Surface() { return surface_; }
  // Tells watcher of every later TextOut (nullptr: nobody). It must outlive the canvas or be
  // taken off first.
  void WatchText(ITextWatcher* watcher) { watcher_ = watcher; }

 private:
  TTextFont CurrentFont() const { return {Font.Name, Font.Size, (Font.Style & fsBold) != 0}; }

  TSurface& surface_;
  TTextCache& text_;
  ITextWatcher* watcher_ = nullptr;
};

}  // namespace tw
