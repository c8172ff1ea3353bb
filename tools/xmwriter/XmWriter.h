#pragma once
// Serialises an XmModule into the bytes of an extended-module file (format version 1.04,
// linear frequency table, packed patterns, delta-coded 16-bit samples).
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tools/xmwriter/XmModule.h"

namespace tw::xm {

// Thrown when a module holds a value the file format cannot express.
struct XmError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The complete file image of `module`; throws XmError on out-of-range content.
std::vector<uint8_t> writeXm(const XmModule& module);

// Packs one pattern's cells the way the format stores them (exposed for tests).
std::vector<uint8_t> packPattern(const XmPattern& pattern);

}  // namespace tw::xm
