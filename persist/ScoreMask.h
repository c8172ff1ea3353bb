#pragma once
// Scores are never held in plain form: in memory, in Config.cfg and on the wire each one is
// the unsigned 32-bit score exclusive-or kScoreMask, which keeps casual memory and file
// editors from finding them. This is the one place that knows the mask.
#include <cstdint>

namespace tw {

// A zero score is held as 12345 (bytes 0x39 0x30 0x00 0x00 in little-endian order).
constexpr std::uint32_t kScoreMask = 12345;

// The held (masked) form of a plain score.
constexpr std::uint32_t MaskScore(std::uint32_t plain) { return plain ^ kScoreMask; }
// The plain score of a held (masked) value.
constexpr std::uint32_t UnmaskScore(std::uint32_t masked) { return masked ^ kScoreMask; }

// A score in its held form. The type keeps masked and plain numbers apart: the raw value
// goes to files and messages unchanged, everything else asks for Plain().
class TMaskedScore {
 public:
  // A zero score (held as kScoreMask, not as raw 0).
  constexpr TMaskedScore() = default;

  // The held form of a plain score.
  static constexpr TMaskedScore FromPlain(std::uint32_t plain) { return TMaskedScore(MaskScore(plain)); }
  // Wraps a value already in held form, e.g. read from a file or a message.
  static constexpr TMaskedScore FromRaw(std::uint32_t raw) { return TMaskedScore(raw); }

  // The plain score.
  constexpr std::uint32_t Plain() const { return UnmaskScore(raw_); }
  // The held form, as stored and sent.
  constexpr std::uint32_t Raw() const { return raw_; }

  // Un-masks, adds delta and masks again. A negative delta takes points away but never below
  // 0: a penalty on an empty score must not turn it into four billion.
  constexpr void Add(std::int32_t delta) {
    const std::uint32_t plain = Plain();
    const std::uint32_t taken = delta < 0 ? std::uint32_t(-std::int64_t(delta)) : 0;
    raw_ = MaskScore(taken > plain ? 0 : plain + static_cast<std::uint32_t>(delta));
  }

  constexpr bool operator==(const TMaskedScore&) const = default;

 private:
  constexpr explicit TMaskedScore(std::uint32_t raw) : raw_(raw) {}
  std::uint32_t raw_ = kScoreMask;
};

}  // namespace tw
