/*
 * Builds one-time tokens from the kernel's getrandom. Fill loops until the whole buffer is filled,
 * retrying on EINTR. NewToken draws bytes in batches and keeps only those below the unbiased
 * bound, mapping each onto kLetters.
 */
#include "server/TokenSource.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace tw::scores {
namespace {

constexpr std::string_view kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
// Bytes at or above this would favour the first letters; they are drawn again.
constexpr unsigned kUnbiasedBelow = 256 - 256 % kLetters.size();

void Fill(unsigned char* bytes, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    // getrandom may return fewer bytes than asked, so the loop resumes at `got`.
    const ssize_t n = getrandom(bytes + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("no random source: ") + std::strerror(errno));
    }
    got += std::size_t(n);
  }
}

}  // namespace

std::string NewToken() {
  std::string token;
  unsigned char bytes[2 * kTokenLength];
  while (token.size() < kTokenLength) {
    Fill(bytes, sizeof bytes);
    // With 57 letters the bound is 228. Byte 227 maps to 227 % 57 = 56, the letter '9'. Byte 228
    // is skipped.
    for (unsigned char byte : bytes)
      if (byte < kUnbiasedBelow && token.size() < kTokenLength) token += kLetters[byte % kLetters.size()];
  }
  return token;
}

}  // namespace tw::scores
