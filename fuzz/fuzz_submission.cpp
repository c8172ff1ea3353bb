// A submission is untrusted: the server's decoder must refuse anything that is not exactly
// what the game writes, and whatever it takes must be a submission the game could have sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persist/WorldScores.h"
#include "server/SubmissionCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto plain = tw::scores::DecodeSubmissionLetters(input);
  if (!plain) return 0;
  // Letters that decode must be the encoding of what they decode to.
  if (tw::encodeSubmission(*plain) != input) std::abort();
  std::string why;
  const auto submission = tw::scores::ParseSubmission(*plain, why);
  if (!submission) return 0;
  // A taken submission is the game's own text for its fields.
  if (tw::SubmissionText(submission->name, submission->score, submission->key, submission->token,
                         submission->add) != *plain)
    std::abort();
  return 0;
}
