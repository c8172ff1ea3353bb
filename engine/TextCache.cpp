#include "engine/TextCache.h"

#include <algorithm>
#include <array>

namespace tw {
namespace {

// Windows-1252 in 0x80..0x9F; the five holes keep their C1 code points, as Windows maps them.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, unsigned a) {
  const unsigned na = 255 - a;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    out |= std::uint32_t((s * a + d * na + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

std::string AnsiToUtf8(std::string_view text) {
  text = UpToNul(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b));
  }
  return out;
}

TTextCache::TTextCache(TFontLibrary& fonts, TLimits limits)
    : fonts_(fonts), limits_(limits) {
  limits_.entries = std::max<std::size_t>(limits_.entries, 1);
}

TTextCache::TEntry& TTextCache::Lookup(const TTextFont& font, std::string_view text) {
  text = UpToNul(text);
  // Family length first, so no family/text split can collide with another.
  std::string key = std::to_string(font.size) + (font.bold ? 'b' : 'r') +
                    std::to_string(font.family.size()) + ':';
  key.append(font.family).append(text);
  if (auto it = index_.find(key); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    return entries_.front();
  }

  TEntry entry;
  entry.key = std::move(key);
  entry.font = fonts_.Open(font.family, font.bold, font.size);
  if (entry.font) {
    entry.utf8 = AnsiToUtf8(text);
    entry.height = TTF_FontHeight(entry.font);
    if (!entry.utf8.empty()) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(entry.font, entry.utf8.c_str(), &w, &h) == 0) entry.width = w;
      ++measures_;
    }
  }
  entries_.push_front(std::move(entry));
  index_.emplace(entries_.front().key, entries_.begin());
  Trim();
  return entries_.front();
}

void TTextCache::Render(TEntry& entry) {
  entry.rendered = true;
  if (!entry.font || entry.utf8.empty() || entry.width <= 0) return;
  ++renders_;
  SDL_Surface* image = TTF_RenderUTF8_Blended(entry.font, entry.utf8.c_str(), {255, 255, 255, 255});
  if (!image) return;
  // Blended output is ARGB8888 whatever the colour; only its alpha is the coverage.
  if (image->format->BytesPerPixel == 4 && SDL_LockSurface(image) == 0) {
    entry.imageWidth = image->w;
    entry.imageHeight = image->h;
    entry.coverage.resize(std::size_t(image->w) * std::size_t(image->h));
    const std::uint32_t amask = image->format->Amask;
    const int ashift = image->format->Ashift;
    for (int y = 0; y < image->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(image->pixels) + std::size_t(y) * image->pitch);
      std::uint8_t* out = entry.coverage.data() + std::size_t(y) * image->w;
      for (int x = 0; x < image->w; ++x) out[x] = std::uint8_t((row[x] & amask) >> ashift);
    }
    SDL_UnlockSurface(image);
    bytes_ += entry.coverage.size();
  }
  SDL_FreeSurface(image);
  Trim();
}

void TTextCache::Trim() {
  while (entries_.size() > 1 &&
         (entries_.size() > limits_.entries || bytes_ > limits_.bytes)) {
    TEntry& last = entries_.back();
    bytes_ -= last.coverage.size();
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
  if (entry.coverage.empty()) return;
  pixel &= 0xFFFFFFu;
  // 64-bit bounds: a text placed far off the surface must clip, not overflow.
  const auto clampTo = [](long long v, int hi) { return int(std::clamp<long long>(v, 0, hi)); };
  const int x0 = clampTo(x, surface.Width()), x1 = clampTo(0LL + x + entry.imageWidth, surface.Width());
  const int y0 = clampTo(y, surface.Height()), y1 = clampTo(0LL + y + entry.imageHeight, surface.Height());
  for (int py = y0; py < y1; ++py) {
    const std::uint8_t* cov = entry.coverage.data() + std::size_t(py - (long long)y) * entry.imageWidth;
    std::uint32_t* dst = surface.Row(py);
    for (int px = x0; px < x1; ++px) {
      const unsigned a = cov[px - (long long)x];
      if (a == 0) continue;
      dst[px] = a == 255 ? pixel : BlendPixel(dst[px], pixel, a);
    }
  }
}

}  // namespace tw
