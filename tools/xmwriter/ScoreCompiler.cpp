// Compiler of our score text (format described in ScoreCompiler.h). It reads line by line,
// synthesises each instrument where it is declared, and writes voice lines straight into
// pattern cells, checking bar lines and pattern lengths as it goes so that a slip in a
// score is reported at its line instead of being heard as a tune out of step.
#include "tools/xmwriter/ScoreCompiler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>
#include <vector>

#include "tools/xmwriter/InstrumentSynth.h"

namespace tw::xm {
namespace {

// Nesting limit for phrases in play; a phrase that uses itself, directly or through others,
// reaches this depth and fails rather than recursing without end.
constexpr int kMaxPhraseDepth = 16;

// Splits a line on whitespace. A '#' that starts a word ends the line, while one inside a word is
// kept, so "c4:2 f#4 # lead" gives {"c4:2", "f#4"}.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string current;
  for (char c : line) {
    if (c == '#' && current.empty()) break;  // inside a word it is a sharp
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// Accepts a single leading '+', which from_chars itself rejects, and fails on trailing characters
// or overflow: "+5" gives 5, while "5x" and "" fail.
bool parseInt(std::string_view s, int& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// The classic locale keeps '.' as the decimal point whatever the global locale is. The eof test
// demands that the whole word was read, so "0.5x" and "" fail.
bool parseDouble(const std::string& s, double& out) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> out;
  return !in.fail() && in.eof();
}

// A phrase name starts lower case, holds only lower case, digits and '_', and is neither the rest
// "r" nor a pitch. So "bass" qualifies, but "a1" and "bb2" parse as pitches and do not.
bool isPhraseName(std::string_view s) {
  if (s.empty() || s == "r" || !std::islower(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_') return false;
  return parsePitch(s) < 0;
}

// Drum keys are told apart from notes and phrases by an upper-case first letter followed by
// letters or digits only, as in "K" or "Sn2". play strips any ":n" and "@v" before testing.
bool isDrumKey(std::string_view s) {
  if (s.empty() || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

struct DrumKey {
  int instrument;  // 1-based
  int note;        // XM note
  int volume;      // -1: sample's own
};

struct Phrase {
  std::vector<std::string> tokens;
};

// What one voice line writes with.
struct Voice {
  int channel = 0;     // 0-based
  int instrument = 0;  // 1-based, 0 for "-"
  int volume = -1;
  int duration = 1;
};

// State accumulates as lines are read, so each instance compiles one score; compileScore makes a
// new one per call.
class Compiler {
 public:
  XmModule run(std::string_view text);

 private:
  // The message carries line_, the line being read, or the order line restored by run.
  [[noreturn]] void fail(const std::string& message) const {
    throw ScoreError("line " + std::to_string(line_) + ": " + message);
  }
  int number(const std::string& word, int lo, int hi, const char* what) const;
  void statement(const std::vector<std::string>& w);
  void instrument(const std::vector<std::string>& w);
  void drum(const std::vector<std::string>& w);
  void startPattern(const std::vector<std::string>& w);
  void endPattern();
  void voiceLine(const std::vector<std::string>& w);
  void play(const std::string& token, int transpose, int depth, Voice& voice);
  void place(Voice& voice, int duration, const XmCell& cell);
  int xmNote(int midi) const;

  XmModule module_;
  // Counts lines from 1, including blank and comment-only lines, so messages match the line
  // numbers seen in an editor.
  int line_ = 0;
  int barRows_ = 16;
  std::map<std::string, int> instruments_;  // name -> 1-based index
  // Runs parallel to module_.instruments. It decides whether a note leaves something ringing that
  // a later rest must key off.
  std::vector<bool> melodic_;               // by 1-based index - 1
  std::map<std::string, DrumKey> drums_;
  std::map<std::string, Phrase> phrases_;
  std::map<std::string, int> patterns_;
  // Resolved only after all lines are read, so an order may name a pattern defined further down.
  std::vector<std::pair<std::string, int>> orderNames_;  // name, line
  // The pattern being written.
  bool inPattern_ = false;
  // Next row to write on each channel. -1 marks a channel not yet used in this pattern, which
  // endPattern then leaves unchecked and empty.
  std::vector<int> cursor_;           // per channel, -1 while unused
  // Set to true at each pattern start, because the pattern played before it may leave a note
  // sounding.
  std::vector<bool> ringing_;         // a melodic note may still sound on the channel
};

// Both bounds are inclusive; a failure names the word and the range.
int Compiler::number(const std::string& word, int lo, int hi, const char* what) const {
  int v = 0;
  if (!parseInt(word, v) || v < lo || v > hi)
    fail(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
         ", not \"" + word + "\"");
  return v;
}

// Eight channels replace XmModule's own default of four. Testing start <= size reads a last line
// that has no newline; after a trailing newline it reads one empty line, which does nothing.
XmModule Compiler::run(std::string_view text) {
  module_.channels = 8;
  size_t start = 0;
  while (start <= text.size()) {
    size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    ++line_;
    const std::vector<std::string> words = splitWords(text.substr(start, stop - start));
    if (!words.empty()) statement(words);
    start = stop + 1;
  }
  // An unclosed pattern is blamed on the last line read.
  if (inPattern_) fail("pattern not closed with \"end\"");
  for (const auto& [name, line] : orderNames_) {
    const auto it = patterns_.find(name);
    if (it == patterns_.end()) {
      line_ = line;
      fail("order names unknown pattern \"" + name + "\"");
    }
    module_.order.push_back(uint8_t(it->second));
  }
  // These faults have no single line, so they are thrown without the "line N: " prefix.
  if (module_.order.empty()) throw ScoreError("score has no order");
  if (size_t(module_.restartPosition) >= module_.order.size()) throw ScoreError("restart position past the order");
  return module_;
}

// Inside a pattern, every line other than "end" is a voice line. Statements such as "tempo"
// written there fail as malformed voice lines.
void Compiler::statement(const std::vector<std::string>& w) {
  const std::string& head = w[0];
  if (inPattern_) {
    if (head == "end") return endPattern();
    return voiceLine(w);
  }
  // The count includes the head word, so need(2) asks for one argument.
  const auto need = [&](size_t n) {
    if (w.size() < n) fail("\"" + head + "\" needs " + std::to_string(n - 1) + " argument(s)");
  };
  if (head == "title") {
    need(2);
    std::string title;
    // Words are joined with single spaces, so the spacing of the source is lost. The writer stores
    // only the first 20 characters.
    for (size_t i = 1; i < w.size(); ++i) title += (i > 1 ? " " : "") + w[i];
    module_.name = title;
  } else if (head == "tempo") {
    need(2);
    module_.bpm = number(w[1], 32, 255, "tempo");
  } else if (head == "speed") {
    need(2);
    module_.speed = number(w[1], 1, 31, "speed");
  } else if (head == "bar") {
    need(2);
    barRows_ = number(w[1], 1, 256, "bar");
  } else if (head == "channels") {
    need(2);
    // Pattern cells are sized rows x channels when the pattern starts, so the count cannot change
    // once one exists.
    if (!module_.patterns.empty()) fail("\"channels\" must come before the first pattern");
    module_.channels = number(w[1], 2, 32, "channels");
    if (module_.channels % 2) fail("channels must be even");
  } else if (head == "instrument") {
    instrument(w);
  } else if (head == "drum") {
    drum(w);
  } else if (head == "def") {
    need(3);
    if (!isPhraseName(w[1])) fail("\"" + w[1] + "\" is not a phrase name (lower case, not a pitch)");
    if (phrases_.count(w[1])) fail("phrase \"" + w[1] + "\" defined twice");
    // Tokens are kept unchecked and are checked only when a voice line plays them. Because lines
    // are read in order, a phrase must be defined before the pattern that uses it.
    phrases_[w[1]].tokens.assign(w.begin() + 2, w.end());
  } else if (head == "pattern") {
    startPattern(w);
  } else if (head == "order") {
    need(2);
    // Each name keeps its own line, so an unknown pattern is reported where it was named.
    for (size_t i = 1; i < w.size(); ++i) orderNames_.emplace_back(w[i], line_);
  } else if (head == "restart") {
    need(2);
    module_.restartPosition = number(w[1], 0, 255, "restart");
  } else {
    fail("unknown statement \"" + head + "\"");
  }
}

void Compiler::instrument(const std::vector<std::string>& w) {
  if (w.size() < 3) fail("\"instrument\" needs a name and a kind");
  const std::string& name = w[1];
  if (instruments_.count(name)) fail("instrument \"" + name + "\" defined twice");
  if (!isKnownKind(w[2])) fail("unknown instrument kind \"" + w[2] + "\"");
  // The writer's own limit; the instrument's 1-based index is the size of the list after the push.
  if (module_.instruments.size() >= 128) fail("more than 128 instruments");

  InstrumentRecipe recipe;
  recipe.kind = w[2];
  const bool drum = isDrumKind(recipe.kind);
  XmInstrument ins;
  ins.name = name;
  // Drum kinds keep an empty envelope and fadeout 0.
  if (!drum) {
    // Hold full level while the key is down, then fade: key-offs release instead of cutting.
    if (recipe.kind == "pad") {
      // The last field is the sustain index: point 2 (tick 40, level 46) is held until key-off,
      // and then the fadeout takes over.
      ins.volumeEnvelope = {{{0, 0}, {10, 56}, {40, 46}}, 2};
      ins.fadeout = 700;
    } else if (recipe.kind == "flute") {
      ins.volumeEnvelope = {{{0, 0}, {3, 60}, {14, 50}}, 2};
      ins.fadeout = 2000;
    } else {
      // A flat level of 64 sustained at point 1, so only the fadeout shapes the release.
      ins.volumeEnvelope = {{{0, 64}, {1, 64}}, 1};
      ins.fadeout = 1500;
    }
  }
  // Keys are applied left to right, and a repeated key overrides the earlier one.
  for (size_t i = 3; i < w.size(); ++i) {
    const size_t eq = w[i].find('=');
    if (eq == std::string::npos) fail("expected key=value, not \"" + w[i] + "\"");
    const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
    if (key == "base") {
      recipe.basePitch = parsePitch(value);
      if (recipe.basePitch < 0) fail("\"" + value + "\" is not a pitch");
    } else if (key == "length" || key == "bright") {
      double v = 0;
      if (!parseDouble(value, v) || v < 0 || v > (key == "length" ? 10.0 : 1.0)) fail("bad " + key + " \"" + value + "\"");
      (key == "length" ? recipe.length : recipe.bright) = v;
    } else if (key == "seed") {
      recipe.seed = uint32_t(number(value, 1, 1 << 30, "seed"));
    } else if (key == "volume") {
      ins.sample.volume = uint8_t(number(value, 0, 64, "volume"));
    } else if (key == "pan") {
      const int pan = number(value, -100, 100, "pan");
      // Maps -100..100 onto 1..255 with 0 at the centre 128. Division truncates toward zero: pan
      // -50 gives 128 - 63 = 65.
      ins.sample.panning = uint8_t(std::clamp(128 + pan * 127 / 100, 0, 255));
    } else if (key == "fadeout") {
      ins.fadeout = uint16_t(number(value, 0, 4095, "fadeout"));
    } else if (key == "sustain") {
      // -1 turns sustain off. The range is checked against the final envelope further down.
      ins.volumeEnvelope.sustainPoint = number(value, -1, 11, "sustain");
    } else if (key == "env") {
      ins.volumeEnvelope.points.clear();
      std::stringstream points(value);
      std::string point;
      while (std::getline(points, point, ',')) {
        const size_t colon = point.find(':');
        if (colon == std::string::npos) fail("envelope point \"" + point + "\" is not tick:level");
        const int tick = number(point.substr(0, colon), 0, 65535, "envelope tick");
        const int level = number(point.substr(colon + 1), 0, 64, "envelope level");
        // The first tick must be 0 and each later one must be greater, as in "0:0,5:64,20:40".
        if (!ins.volumeEnvelope.points.empty() ? tick <= ins.volumeEnvelope.points.back().tick : tick != 0)
          fail("envelope ticks must start at 0 and rise");
        ins.volumeEnvelope.points.push_back({uint16_t(tick), uint16_t(level)});
      }
      if (ins.volumeEnvelope.points.empty() || ins.volumeEnvelope.points.size() > 12) fail("an envelope holds 1 to 12 points");
      // A sustain given before env that falls outside the new points is dropped to -1. One given
      // after env fails the check below instead.
      if (ins.volumeEnvelope.sustainPoint >= int(ins.volumeEnvelope.points.size())) ins.volumeEnvelope.sustainPoint = -1;
    } else if (key == "vibrato") {
      int depth = 0, rate = 0, sweep = 0;
      std::stringstream parts(value);
      std::string a, b, c;
      // The third read takes the rest of the value, so "4:20:0:9" leaves "0:9" for sweep, which
      // number rejects.
      if (!std::getline(parts, a, ':') || !std::getline(parts, b, ':') || !std::getline(parts, c)) fail("vibrato is depth:rate:sweep");
      depth = number(a, 0, 15, "vibrato depth");
      rate = number(b, 0, 63, "vibrato rate");
      sweep = number(c, 0, 255, "vibrato sweep");
      ins.vibratoDepth = uint8_t(depth);
      ins.vibratoRate = uint8_t(rate);
      ins.vibratoSweep = uint8_t(sweep);
    } else {
      fail("unknown instrument key \"" + key + "\"");
    }
  }
  if (ins.volumeEnvelope.sustainPoint >= int(ins.volumeEnvelope.points.size()))
    fail("sustain point outside the envelope");

  // The kind was checked by isKnownKind above, so the sample is drawn here, where the instrument
  // is declared.
  const SynthesisedSample s = synthesise(recipe);
  ins.sample.name = recipe.kind;
  ins.sample.data = s.data;
  ins.sample.loopStart = s.loopStart;
  ins.sample.loopLength = s.loopLength;
  ins.sample.relativeNote = s.tuning.relativeNote;
  ins.sample.finetune = s.tuning.finetune;
  module_.instruments.push_back(std::move(ins));
  instruments_[name] = int(module_.instruments.size());
  melodic_.push_back(!drum);
}

// A later drum line with the same key replaces the earlier mapping.
void Compiler::drum(const std::vector<std::string>& w) {
  if (w.size() < 3 || w.size() > 5) fail("\"drum\" takes a key, an instrument, and optionally a pitch and a volume");
  if (!isDrumKey(w[1])) fail("drum key \"" + w[1] + "\" must start with an upper-case letter");
  const auto it = instruments_.find(w[2]);
  if (it == instruments_.end()) fail("unknown instrument \"" + w[2] + "\"");
  // MIDI 60 maps to XM note 49 (C-4), which plays the sample at its own pitch. The instrument may
  // be melodic as well.
  DrumKey key{it->second, xmNote(60), -1};
  if (w.size() > 3) {
    const int midi = parsePitch(w[3]);
    if (midi < 0) fail("\"" + w[3] + "\" is not a pitch");
    key.note = xmNote(midi);
  }
  if (w.size() > 4) key.volume = number(w[4], 0, 64, "volume");
  drums_[w[1]] = key;
}

void Compiler::startPattern(const std::vector<std::string>& w) {
  if (w.size() != 3) fail("\"pattern\" takes a name and a bar count");
  if (patterns_.count(w[1])) fail("pattern \"" + w[1] + "\" defined twice");
  if (module_.patterns.size() >= 256) fail("more than 256 patterns");
  // Rows use the bar setting in force at this line: 4 bars of 16 make 64 rows, while 17 bars make
  // 272 and fail.
  const int bars = number(w[2], 1, 256, "bar count");
  const int rows = bars * barRows_;
  if (rows > 256) fail("a pattern holds at most 256 rows; " + std::to_string(bars) + " bars make " + std::to_string(rows));
  XmPattern p;
  p.rows = rows;
  p.cells.assign(size_t(rows) * size_t(module_.channels), XmCell{});
  module_.patterns.push_back(std::move(p));
  patterns_[w[1]] = int(module_.patterns.size()) - 1;
  inPattern_ = true;
  cursor_.assign(size_t(module_.channels), -1);
  ringing_.assign(size_t(module_.channels), true);
}

// Only channels that received a line must reach exactly the pattern's row count.
void Compiler::endPattern() {
  const XmPattern& p = module_.patterns.back();
  for (size_t ch = 0; ch < cursor_.size(); ++ch)
    if (cursor_[ch] >= 0 && cursor_[ch] != p.rows)
      fail("channel " + std::to_string(ch + 1) + " fills " + std::to_string(cursor_[ch]) + " of the pattern's " +
           std::to_string(p.rows) + " rows");
  inPattern_ = false;
}

void Compiler::voiceLine(const std::vector<std::string>& w) {
  const auto colon = std::find(w.begin(), w.end(), ":");
  // The lone ":" word must sit at index 2, as in "1 lead : c4", or at index 3, as in "1 lead v40 :
  // c4".
  if (colon == w.end() || colon - w.begin() < 2 || colon - w.begin() > 3)
    fail("a voice line is <channel> <instrument|-> [v<volume>] : <tokens>");
  Voice voice;
  voice.channel = number(w[0], 1, module_.channels, "channel") - 1;
  if (w[1] != "-") {
    const auto it = instruments_.find(w[1]);
    if (it == instruments_.end()) fail("unknown instrument \"" + w[1] + "\"");
    voice.instrument = it->second;
  }
  if (colon - w.begin() == 3) {
    if (w[2].size() < 2 || w[2][0] != 'v') fail("line volume is written v<0..64>, not \"" + w[2] + "\"");
    voice.volume = number(w[2].substr(1), 0, 64, "line volume");
  }
  // Only a channel's first line in the pattern starts its cursor. Later lines continue from where
  // the last one stopped.
  if (cursor_[size_t(voice.channel)] < 0) {
    // A pattern may follow any other, so a leading rest releases whatever melodic note
    // could still be sounding; drums are left to ring out.
    cursor_[size_t(voice.channel)] = 0;
    // Only a melodic instrument on this first line lets a leading rest write a key-off. A "-" line
    // starts out not ringing.
    ringing_[size_t(voice.channel)] = voice.instrument && melodic_[size_t(voice.instrument) - 1];
  }
  // Each token starts with no transposition at depth 0. Duration and volume come from the shared
  // voice.
  for (auto it = colon + 1; it != w.end(); ++it) play(*it, 0, 0, voice);
}

// MIDI 12 (c0) becomes 1, 60 (c4) becomes 49, and 107 (b7) becomes 96; anything outside fails.
int Compiler::xmNote(int midi) const {
  const int note = midi - 11;
  if (note < 1 || note > kMaxNote) fail("pitch outside the playable range c0..b7");
  return note;
}

// A hold or a rest with nothing to write only advances the cursor. A cell is written once, because
// the cursor never moves back.
void Compiler::place(Voice& voice, int duration, const XmCell& cell) {
  int& cursor = cursor_[size_t(voice.channel)];
  XmPattern& p = module_.patterns.back();
  if (cursor + duration > p.rows)
    fail("channel " + std::to_string(voice.channel + 1) + " runs past the end of the pattern (" + std::to_string(p.rows) +
         " rows)");
  if (!cell.empty()) p.at(cursor, voice.channel, module_.channels) = cell;
  cursor += duration;
}

void Compiler::play(const std::string& token, int transpose, int depth, Voice& voice) {
  if (token == "|") {
    const int cursor = cursor_[size_t(voice.channel)];
    if (cursor % barRows_ != 0)
      fail("bar line at row " + std::to_string(cursor) + " of channel " + std::to_string(voice.channel + 1) +
           " does not end a bar of " + std::to_string(barRows_) + " rows");
    return;
  }
  // Phrase, possibly transposed.
  std::string head = token;
  // The search starts at index 1 so the first character is never taken as a sign. "bass+5" plays
  // phrase "bass" up 5 semitones. Shifts add up through nesting: "a+3" holding "b+2" plays b up 5.
  const size_t sign = token.find_first_of("+-", 1);
  if (sign != std::string::npos && isPhraseName(token.substr(0, sign))) {
    int shift = 0;
    if (!parseInt(std::string_view(token).substr(sign), shift)) fail("bad transposition in \"" + token + "\"");
    head = token.substr(0, sign);
    transpose += shift;
  } else if (!isPhraseName(token)) {
    head.clear();
  }
  if (!head.empty()) {
    const auto it = phrases_.find(head);
    if (it == phrases_.end()) fail("unknown phrase \"" + head + "\"");
    if (depth >= kMaxPhraseDepth) fail("phrases nested too deeply (is \"" + head + "\" using itself?)");
    for (const std::string& t : it->second.tokens) play(t, transpose, depth + 1, voice);
    return;
  }

  std::string body = token;
  int volume = voice.volume;
  // '@' is split off before ':', so the suffixes go in the order "c4:2@40". "c4@40:2" fails,
  // because "40:2" is not a number.
  if (const size_t at = body.find('@'); at != std::string::npos) {
    volume = number(body.substr(at + 1), 0, 64, "note volume");
    body.resize(at);
  }
  if (const size_t c = body.find(':'); c != std::string::npos) {
    // The new duration stays in the voice for the tokens that follow.
    voice.duration = number(body.substr(c + 1), 1, 256, "duration");
    body.resize(c);
  }
  const size_t ch = size_t(voice.channel);
  XmCell cell;
  // Writes nothing and leaves ringing as it was, so the note goes on.
  if (body == "~") {
    place(voice, voice.duration, cell);
    return;
  }
  if (body == "r") {
    // Clearing ringing means that consecutive rests write only one key-off.
    if (ringing_[ch]) cell.note = kNoteOff;
    ringing_[ch] = false;
    place(voice, voice.duration, cell);
    return;
  }
  if (isDrumKey(body)) {
    const auto it = drums_.find(body);
    if (it == drums_.end()) fail("unknown drum key \"" + body + "\"");
    cell.note = uint8_t(it->second.note);
    cell.instrument = uint8_t(it->second.instrument);
    // The drum's own volume beats the line volume, but never an explicit @.
    if (token.find('@') == std::string::npos && it->second.volume >= 0) volume = it->second.volume;
    // A drum mapped to a melodic instrument counts as ringing, so a following rest keys it off.
    ringing_[ch] = melodic_[size_t(cell.instrument) - 1];
  } else {
    const int midi = parsePitch(body);
    if (midi < 0) fail("\"" + token + "\" is not a note, rest, hold, drum or phrase");
    if (voice.instrument == 0) fail("a note needs an instrument on its line");
    // The transposition is added before the range check, so a shifted phrase can fail where its
    // plain form would not.
    cell.note = uint8_t(xmNote(midi + transpose));
    cell.instrument = uint8_t(voice.instrument);
    ringing_[ch] = melodic_[size_t(voice.instrument) - 1];
  }
  // The volume column stores 0x10 plus the level: @40 becomes 0x38. With no volume the byte stays
  // 0, and the sample's own volume plays.
  if (volume >= 0) cell.volume = uint8_t(0x10 + volume);
  place(voice, voice.duration, cell);
}

}  // namespace

// The pitch class counts semitones from C (a = 9, b = 11). A 'b' after the letter is a flat only
// when more characters follow, so "b2" is B2 and "bb2" is B-flat 2.
int parsePitch(std::string_view word) {
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (word.size() < 2 || word[0] < 'a' || word[0] > 'g') return -1;
  int pc = kSteps[word[0] - 'a'];
  size_t i = 1;
  if (word[i] == '#') {
    ++pc;
    ++i;
  } else if (word[i] == 'b' && word.size() > 2) {
    --pc;
    ++i;
  }
  int octave = 0;
  // The '+' test is needed because parseInt accepts a plus sign. The result is 12 * (octave + 1) +
  // pc: c4 gives 60, a4 gives 69, cb4 gives 59 and b#3 gives 60.
  if (i >= word.size() || !parseInt(word.substr(i), octave) || word[i] == '+' || octave < 0 || octave > 9) return -1;
  return 12 * (octave + 1) + pc;
}

XmModule compileScore(std::string_view text) { return Compiler().run(text); }

}  // namespace tw::xm
