// xmlevels <module.xm> [render.wav]: plays a module through libxmp and reports what a
// mixing engineer would look at: length before the loop, peak and RMS level, clipped
// samples, the level of each channel alone, and the loudness over time.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "tools/sfxsynth/WaveFile.h"

namespace {

// Used both as libxmp's output rate and to turn interleaved sample counts into seconds.
constexpr int kRate = 44100;

// Renders one pass of the module (stops at the loop), optionally with one channel alone.
std::vector<int16_t> render(const char* path, int solo, int& channels, int& totalMs) {
  // Returns an empty vector when libxmp cannot load the file, and main treats that as the error.
  // channels and totalMs are set only on a successful load.
  xmp_context ctx = xmp_create_context();
  std::vector<int16_t> out;
  if (xmp_load_module(ctx, const_cast<char*>(path)) != 0) {
    xmp_free_context(ctx);
    return out;
  }
  // Format flags 0 ask libxmp for its default output, signed 16-bit interleaved stereo, which is
  // why the rest of the file reads samples in left/right pairs.
  xmp_start_player(ctx, kRate, 0);
  xmp_module_info mi;
  xmp_get_module_info(ctx, &mi);
  channels = mi.mod->chn;
  if (solo >= 0)
    for (int c = 0; c < channels; ++c) xmp_channel_mute(ctx, c, c == solo ? 0 : 1);
  xmp_frame_info fi;
  while (xmp_play_frame(ctx) == 0) {
    xmp_get_frame_info(ctx, &fi);
    // loop_count rises once the module starts over, so the frame that reports it is dropped and
    // the output ends just before the replay.
    if (fi.loop_count > 0) break;
    const int16_t* buf = static_cast<const int16_t*>(fi.buffer);
    // buffer_size counts bytes, so halving it gives the number of int16 samples.
    out.insert(out.end(), buf, buf + fi.buffer_size / 2);
  }
  totalMs = fi.total_time;
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return out;
}

// Full scale is 32768, and silence or a zero level floors at -120. A peak of 16384 gives
// 20·log10(0.5) ≈ -6.0 dBFS.
double dbfs(double v) { return v > 0 ? 20 * std::log10(v / 32768.0) : -120; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xmlevels <module.xm> [render.wav]\n");
    return 2;
  }
  int channels = 0, totalMs = 0;
  const std::vector<int16_t> mix = render(argv[1], -1, channels, totalMs);
  if (mix.empty()) {
    std::fprintf(stderr, "%s: libxmp cannot load it\n", argv[1]);
    return 1;
  }
  double sum = 0;
  int peak = 0;
  size_t clipped = 0;
  for (int16_t s : mix) {
    sum += double(s) * s;
    peak = std::max(peak, std::abs(int(s)));
    // Only the two extreme values count, so both +32767 and -32768 are taken as clipped.
    if (s >= 32767 || s <= -32767) ++clipped;
  }
  // mix holds left and right samples interleaved, so frames are half its size. For example, 882000
  // samples make 441000 frames, which is 10.0 s.
  const double seconds = double(mix.size()) / 2 / kRate;
  std::printf("%s: %d channels, %.1f s before the loop (libxmp total %.1f s)\n", argv[1], channels, seconds, totalMs / 1000.0);
  std::printf("mix: peak %.1f dBFS, RMS %.1f dBFS, %zu clipped samples\n", dbfs(peak), dbfs(std::sqrt(sum / mix.size())), clipped);
  for (int c = 0; c < channels; ++c) {
    int chn = 0, ms = 0;
    // Each channel re-renders the whole module with every other channel muted, so the tool renders
    // channels + 1 times.
    const std::vector<int16_t> solo = render(argv[1], c, chn, ms);
    double s2 = 0, l2 = 0, r2 = 0;
    int soloPeak = 0;
    for (int16_t v : solo) soloPeak = std::max(soloPeak, std::abs(int(v)));
    for (size_t i = 0; i + 1 < solo.size(); i += 2) {
      l2 += double(solo[i]) * solo[i];
      r2 += double(solo[i + 1]) * solo[i + 1];
    }
    // The mono RMS averages both sides over all samples. Each side holds half the samples, which
    // is why the left and right figures below double their sums. max(1, …) keeps an empty render
    // from dividing by zero.
    s2 = (l2 + r2) / std::max<size_t>(1, solo.size());
    std::printf("  channel %d alone: peak %.1f dBFS, RMS %.1f dBFS (left %.1f, right %.1f)\n", c + 1, dbfs(soloPeak), dbfs(std::sqrt(s2)),
                dbfs(std::sqrt(2 * l2 / std::max<size_t>(1, solo.size()))), dbfs(std::sqrt(2 * r2 / std::max<size_t>(1, solo.size()))));
  }
  std::printf("loudness every 6 s (RMS dBFS):");
  // Six seconds of interleaved stereo is 6·44100·2 = 529200 samples. The last window may be
  // shorter and is averaged over its own length.
  const size_t step = size_t(6 * kRate * 2);
  for (size_t at = 0; at < mix.size(); at += step) {
    double e = 0;
    const size_t end = std::min(mix.size(), at + step);
    for (size_t i = at; i < end; ++i) e += double(mix[i]) * mix[i];
    std::printf(" %.0f", dbfs(std::sqrt(e / double(end - at))));
  }
  std::printf("\n");
  if (argc > 2) {
    std::vector<double> samples(mix.size());
    // Samples are scaled by 1/32768 into doubles before encodeWave builds the file bytes.
    std::transform(mix.begin(), mix.end(), samples.begin(), [](int16_t s) { return s / 32768.0; });
    const std::vector<uint8_t> bytes = tw::sfx::encodeWave({kRate, 2, 16}, samples);
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return 0;
}
