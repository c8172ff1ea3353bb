#pragma once
// A short string as the configuration record stores it: one length byte, then a fixed field
// of N single-byte characters. Only the first Length() characters mean anything; the bytes
// behind them may hold leftovers of a longer, earlier text and are kept as they are so that a
// record written back holds the bytes it was read with.
//
// The length is kept at or below N whatever a file says, so no reader or writer ever runs past
// the field.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tw {

template <std::size_t N>
class TShortString {
  static_assert(N >= 1 && N <= 255, "a short string's length must fit its length byte");

 public:
  static constexpr std::size_t kCapacity = N;
  // Bytes the string takes in a record: the length byte and the character field.
  static constexpr std::size_t kStoredSize = N + 1;

  // An empty string with a zeroed character field.
  constexpr TShortString() = default;
  // The first N characters of text.
  constexpr explicit TShortString(std::string_view text) { Assign(text); }

  // Number of significant characters, 0..N.
  constexpr std::size_t Length() const { return length_; }
  constexpr bool Empty() const { return length_ == 0; }
  constexpr bool Full() const { return length_ == N; }

  // The significant characters.
  constexpr std::string_view View() const { return std::string_view(chars_.data(), length_); }
  std::string Str() const { return std::string(View()); }
  // The significant characters, writable in place (the length stays as it is).
  constexpr std::span<char> Chars() { return std::span<char>(chars_.data(), length_); }

  // Replaces the text with the first N characters of text.
  constexpr void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), length_, chars_.data());
  }
  // Adds one character at the end; false (and no change) when the string is full.
  constexpr bool Append(char c) {
    if (length_ == N) return false;
    chars_[length_++] = c;
    return true;
  }
  // Drops the last character, if any.
  constexpr void PopBack() {
    if (length_ > 0) --length_;
  }
  constexpr void Clear() { length_ = 0; }

  // Writes the stored form (kStoredSize bytes) to out.
  constexpr void Store(std::span<std::uint8_t, kStoredSize> out) const {
    out[0] = length_;
    for (std::size_t i = 0; i < N; ++i) out[1 + i] = static_cast<std::uint8_t>(chars_[i]);
  }
  // Reads the stored form; a length byte above N (a damaged or foreign file) is cut to N.
  static constexpr TShortString Load(std::span<const std::uint8_t, kStoredSize> in) {
    TShortString s;
    s.length_ = static_cast<std::uint8_t>(std::min<std::size_t>(in[0], N));
    for (std::size_t i = 0; i < N; ++i) s.chars_[i] = static_cast<char>(in[1 + i]);
    return s;
  }

  // Equal when the significant characters are; leftovers behind them do not count.
  constexpr bool operator==(const TShortString& other) const { return View() == other.View(); }
  constexpr bool operator==(std::string_view text) const { return View() == text; }

 private:
  std::uint8_t length_ = 0;
  std::array<char, N> chars_{};
};

}  // namespace tw
