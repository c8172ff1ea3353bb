/*
 * Caches measured and rendered strings for SDL_ttf drawing. Text is cut at a NUL and converted
 * from Windows-1252 to UTF-8. Lookup finds or creates an entry keyed by font and text, measures it
 * once and keeps entries in most-recently-used order. Draw renders the coverage runs on first use,
 * then either records a replayable call in the surface's draw list or blends the runs into the
 * pixels. Trim evicts from the back after every insert and render.
 */
#include "engine/TextCache.h"

#include <algorithm>
#include <array>

#include "engine/DrawList.h"
#include "engine/SdlOwners.h"

namespace tw {
namespace {

// Windows-1252 in 0x80..0x9F; the five holes keep their C1 code points, as Windows maps them.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Inputs are a byte or a table entry, so they are never above 0xFFFF and three bytes suffice. For
// example, 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Exact (s * a + d * (255 - a)) / 255, rounded, for red and blue at once and then green.
std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, std::uint32_t a) {
  const std::uint32_t na = 255 - a;
  // Red and blue share one word in separate 16-bit lanes. Each lane sum is at most 255·255 =
  // 65025, so no lane spills into the next. Adding 128 and then t>>8 before the final shift
  // divides by 255 with rounding: 65025 gives (65153 + 254) >> 8 = 255.
  const auto div255 = [](std::uint32_t t) {  // per 16-bit lane, t <= 255 * 255
    t += 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  const std::uint32_t rb = div255((src & 0xFF00FFu) * a + (dst & 0xFF00FFu) * na);
  const std::uint32_t g = div255(((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * na);
  return rb | (g << 8);
}

}  // namespace

std::string AnsiToUtf8(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Bytes 0xA0..0xFF equal their Latin-1 code points; only 0x80..0x9F need the table.
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b));
  }
  return out;
}

TTextCache::TTextCache(TFontLibrary& fonts, TLimits limits)
    : fonts_(fonts), limits_(limits) {
  // A zero entry limit becomes 1.
  limits_.entries = std::max<std::size_t>(limits_.entries, 1);
}

TTextCache::TEntry& TTextCache::Lookup(const TTextFont& font, std::string_view text) {
  text = UpToNul(text);
  // Family length first, so no family/text split can collide with another.
  std::string key = std::to_string(font.size) + (font.bold ? 'b' : 'r') +
                    std::to_string(font.family.size()) + ':';
  key.append(font.family).append(text);
  if (auto it = index_.find(key); it != index_.end()) {
    // splice moves the node without invalidating iterators, so the index stays correct.
    entries_.splice(entries_.begin(), entries_, it->second);
    return entries_.front();
  }

  TEntry entry;
  entry.key = std::move(key);
  const TOpenFont& open = fonts_.Open(font.family, font.bold, font.size);
  entry.font = open.font;
  // With no font, the entry is still cached with width 0 and empty text, so later lookups hit it
  // and do not reopen the font.
  if (entry.font) {
    entry.utf8 = AnsiToUtf8(text);
    entry.height = open.cellHeight;
    entry.baselineShift = open.baselineShift;
    if (!entry.utf8.empty()) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(entry.font, entry.utf8.c_str(), &w, &h) == 0) entry.width = w;
      ++measures_;
    }
  }
  entries_.push_front(std::move(entry));
  // The index key must view the string stored in the list node, not the moved-from local, because
  // list nodes never move.
  index_.emplace(entries_.front().key, entries_.begin());
  // Trim never drops the front, so the returned reference stays valid.
  Trim();
  return entries_.front();
}

void TTextCache::Render(TEntry& entry) {
  // Marked first so that a failed render is not retried on every draw.
  entry.rendered = true;
  if (!entry.font || entry.utf8.empty() || entry.width <= 0) return;
  ++renders_;
  const TSdlSurfacePtr owned(TTF_RenderUTF8_Blended(entry.font, entry.utf8.c_str(), {255, 255, 255, 255}));
  SDL_Surface* image = owned.get();
  if (!image) return;
  // Blended output is ARGB8888 whatever the colour; only its alpha is the coverage.
  if (image->format->BytesPerPixel == 4 && SDL_LockSurface(image) == 0) {
    const std::uint32_t amask = image->format->Amask;
    const int ashift = image->format->Ashift;
    for (int y = 0; y < image->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(image->pixels) + std::size_t(y) * image->pitch);
      for (int x = 0; x < image->w;) {
        if ((row[x] & amask) == 0) {
          ++x;
          continue;
        }
        // A run starts at the first inked pixel. For a row with alpha 0, 0, 80, 255, 0, it gets x
        // = 2 and length 2, and its offset is the coverage size before its bytes are appended.
        TRun run{x, y, 0, std::uint32_t(entry.coverage.size())};
        for (; x < image->w && (row[x] & amask) != 0; ++x)
          entry.coverage.push_back(std::uint8_t((row[x] & amask) >> ashift));
        run.length = x - run.x;
        entry.runs.push_back(run);
      }
    }
    SDL_UnlockSurface(image);
    entry.runs.shrink_to_fit();
    entry.coverage.shrink_to_fit();
    // Only rendered entries count toward the byte limit; measured-only entries count 0.
    bytes_ += entry.Bytes();
  }
  Trim();
}

void TTextCache::Trim() {
  while (entries_.size() > 1 &&
         (entries_.size() > limits_.entries || bytes_ > limits_.bytes)) {
    TEntry& last = entries_.back();
    bytes_ -= last.Bytes();
    index_.erase(last.key);
    entries_.pop_back();
  }
}

int TTextCache::TextWidth(const TTextFont& font, std::string_view text) {
  return Lookup(font, text).width;
}

int TTextCache::TextHeight(const TTextFont& font, std::string_view text) {
  return Lookup(font, text).height;
}

void TTextCache::Draw(TSurface& surface, int x, int y, const TTextFont& font,
                      std::string_view text, std::uint32_t pixel) {
  TEntry& entry = Lookup(font, text);
  if (!entry.rendered) Render(entry);
  // Only 0x00RRGGBB is kept, so the top byte never reaches the surface.
  pixel &= 0xFFFFFFu;
  // 64-bit coordinates: a text placed far off the surface must clip, not overflow.
  const long long ox = x, oy = 0LL + y + entry.baselineShift;
  if (TDrawList* list = surface.Recorder()) {
    TDrawCall call;
    call.kind = TDrawCall::TKind::Text;
    call.text = this;
    // Replaying the call draws the same text again through this cache, using the stored origin,
    // font and colour.
    call.redraw = [](TSurface& s, const TDrawCall& c) {
      c.text->Draw(s, c.rect.Left, c.rect.Top, TTextFont{c.family, c.size, c.bold}, c.chars, c.pixel);
    };
    call.family = font.family;
    call.size = font.size;
    call.bold = font.bold;
    call.chars = text;
    call.pixel = pixel;
    call.rect = {x, y, x, y};
    if (!entry.runs.empty()) {
      // The runs are sorted top to bottom, so the first and last runs give the vertical extent.
      // The horizontal extent needs a pass over all runs. The box is then clamped to the surface;
      // with no runs, bounds keeps its default.
      long long l = ox + entry.runs.front().x, r = l, t = oy + entry.runs.front().y, b = oy + entry.runs.back().y + 1;
      for (const TRun& run : entry.runs) l = std::min(l, ox + run.x), r = std::max(r, ox + run.x + run.length);
      const auto cx = [&](long long v) { return int(std::clamp<long long>(v, 0, surface.Width())); };
      const auto cy = [&](long long v) { return int(std::clamp<long long>(v, 0, surface.Height())); };
      call.bounds = IntersectRect({cx(l), cy(t), cx(r), cy(b)}, surface.ClientRect());
    }
    list->Add(std::move(call));
    return;
  }
  if (entry.runs.empty()) return;
  const TRect& clip = surface.Clip();
  for (const TRun& run : entry.runs) {
    const long long py = oy + run.y;
    if (py < clip.Top || py >= clip.Bottom) continue;
    const long long start = std::max<long long>(ox + run.x, clip.Left);
    const long long end = std::min<long long>(ox + run.x + run.length, clip.Right);
    if (start >= end) continue;
    // The alpha pointer skips the pixels clipped off on the left. For a run at x = 10 with ox =
    // -15, the run starts at -5; a clip Left of 0 makes start 0, so 5 bytes are skipped.
    const std::uint8_t* alpha = entry.coverage.data() + run.offset + (start - ox - run.x);
    std::uint32_t* dst = surface.Row(int(py)) + start;
    // Full coverage writes the colour directly; partial coverage blends it over the existing
    // pixel.
    for (long long n = end - start; n > 0; --n, ++dst, ++alpha)
      *dst = *alpha == 255 ? pixel : BlendPixel(*dst, pixel, *alpha);
  }
}

}  // namespace tw
