/*
 * Draws a contact sheet of one archive in two passes. First, Layout measures each item's header
 * with the 9-point caption font and wraps the item's patterns into rows that fit the page,
 * producing a Block of cell positions relative to the block plus the block's size. RenderSheet
 * then flows the blocks into rows, sizes the page height from the last row, and draws the title,
 * each header, a checked ground under every cell, the pattern and its number. The font set on the
 * measuring canvas must match the header font used when drawing, or the block widths will not fit
 * their headers.
 */
#include "tools/contactsheet/SheetPage.h"

#include <algorithm>
#include <cstdio>

namespace tw::contactsheet {
namespace {

constexpr int kPageWidth = 1400;
constexpr int kMargin = 12;
constexpr int kLabel = 16;  // height of a text line
constexpr std::uint32_t kPaper = 0xF4F1EA, kInk = 0x202020, kFaint = 0x707070;

// Light and dark squares under every pattern: keyed pixels show the ground, not a colour.
void Checker(TSurface& s, const TRect& r) {
  for (int y = r.Top; y < r.Bottom; y += 8)
    for (int x = r.Left; x < r.Right; x += 8) {
      // Squares alternate every 8 pixels counted from the rectangle's own corner, so every cell
      // starts with a light square. The last row and column of squares are clipped to the
      // rectangle.
      const bool dark = ((x - r.Left) / 8 + (y - r.Top) / 8) % 2;
      s.FillRect({x, y, std::min(x + 8, r.Right), std::min(y + 8, r.Bottom)}, dark ? 0xC8C8C8 : 0xE6E6E6);
    }
}

struct Placed {
  int pattern, x, y, w, h;
};

struct Block {
  const TPictureCollectionItem* item;
  std::string header;
  int width = 0, height = 0;
  std::vector<Placed> cells;
};

Block Layout(const TPictureCollectionItem& item, TCanvas& canvas) {
  Block b{&item, {}, 0, 0, {}};
  char head[200];
  const int cw = item.CellWidth(), ch = item.CellHeight();
  std::snprintf(head, sizeof head, "%d  %s   %dx%d  x%d  %s", item.Index(), item.Name().c_str(), cw, ch,
                item.PatternCount(), item.Transparent() ? "keyed" : "opaque");
  b.header = head;
  // Whole-screen pictures are shown at half size so a sheet stays readable.
  const int scale = cw > 600 ? 2 : 1;
  const int w = cw / scale, h = ch / scale;
  int x = 0, y = kLabel + 4, rowH = 0, maxX = canvas.TextWidth(b.header);
  for (int p = 0; p < item.PatternCount(); ++p) {
    // A row wraps only when it already holds a cell, so a pattern wider than the page still gets a
    // row of its own.
    if (x > 0 && x + w > kPageWidth - 2 * kMargin) {
      x = 0;
      y += rowH + kLabel + 6;
      rowH = 0;
    }
    b.cells.push_back({p, x, y, w, h});
    // The step is at least 24 plus an 8-pixel gap, so narrow patterns sit 32 pixels apart.
    x += std::max(w, 24) + 8;
    rowH = std::max(rowH, h);
    maxX = std::max(maxX, x);
  }
  b.width = maxX;
  // Adds room for the label line under the last row of cells.
  b.height = y + rowH + kLabel + 6;
  return b;
}

}  // namespace

TSurface RenderSheet(TPictureCollection& pictures, const std::string& title, TTextCache& text) {
  // Used only for measuring text; nothing drawn on it is kept.
  TSurface scratch(8, 8);
  TCanvas measure(scratch, text);
  measure.Font = {"Arial", 9, fsBold, kInk};
  std::vector<Block> blocks;
  for (int i = 0; i < pictures.Count(); ++i) blocks.push_back(Layout(pictures.ItemAt(i), measure));

  // Flow the blocks left to right into rows.
  struct At {
    int x, y;
  };
  std::vector<At> at;
  int x = kMargin, y = kMargin + 30, rowH = 0;
  for (const Block& b : blocks) {
    if (x > kMargin && x + b.width > kPageWidth - kMargin) {
      x = kMargin;
      y += rowH + 14;
      rowH = 0;
    }
    at.push_back({x, y});
    x += b.width + 28;
    rowH = std::max(rowH, b.height);
  }
  // The page is as tall as the flowed rows need, plus the margin.
  TSurface page(kPageWidth, y + rowH + kMargin);
  page.FillSurface(kPaper);
  TCanvas canvas(page, text);
  canvas.Brush.Style = bsClear;
  canvas.Font = {"Arial", 14, fsBold, kInk};
  canvas.TextOut(kMargin, kMargin, title + "  (" + std::to_string(pictures.Count()) + " items)");

  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    const TPictureCollectionItem& item = *b.item;
    canvas.Font = {"Arial", 9, fsBold, kInk};
    canvas.TextOut(at[i].x, at[i].y, b.header);
    canvas.Font = {"Arial", 8, fsRegular, kFaint};
    for (const Placed& c : b.cells) {
      const TRect r{at[i].x + c.x, at[i].y + c.y, at[i].x + c.x + c.w, at[i].y + c.y + c.h};
      Checker(page, r);
      // Cells at full size are drawn directly; half-size cells are stretched into r.
      if (c.w == item.CellWidth()) item.DrawPattern(page, r.Left, r.Top, c.pattern);
      else item.StretchPattern(page, r, c.pattern);
      // Pattern numbers are written only for items with more than one pattern.
      if (b.cells.size() > 1) canvas.TextOut(r.Left, r.Bottom + 2, "#" + std::to_string(c.pattern));
    }
  }
  return page;
}

}  // namespace tw::contactsheet
