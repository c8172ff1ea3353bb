#pragma once
// Score text format: a readable source for our tracker tunes, compiled into an XmModule.
//
// One statement per line; words are separated by blanks; a word starting with '#' starts a
// comment (inside a word, as in f#4, it is a sharp).
//
//   title <text>                 module name (at most 20 characters are stored)
//   tempo <bpm>                  beats per minute; a beat is four rows at the default speed 6
//   speed <ticks>                ticks per row (default 6)
//   bar <rows>                   rows per bar (default 16); bar lines are checked against it
//   channels <n>                 channel count, even, 2..32 (default 8)
//
//   instrument <name> <kind> [key=value ...]
//       kinds: pluck bass marimba bell pad flute (melodic), kick snare hat shaker block surf
//       (drums and effects, played at their own pitch)
//       base=<pitch>      pitch the sample is drawn at (default c4; block: its ring pitch)
//       length=<seconds>  one-shot sample length (default: the kind's own)
//       bright=<0..1>     tone colour (default 0.5)
//       seed=<n>          noise seed (default 1)
//       volume=<0..64>    sample volume (default 64)
//       pan=<-100..100>   stereo position, left to right (default 0)
//       env=<tick:level,...>  volume envelope, ticks rising from 0, levels 0..64
//       sustain=<index>   envelope point held while the key is down
//       fadeout=<0..4095> release speed after key-off
//       vibrato=<depth>:<rate>:<sweep>  automatic vibrato
//     Melodic kinds get a gentle default envelope so that key-offs release softly.
//
//   drum <Key> <instrument> [<pitch>] [<volume>]
//       an upper-case token standing for one hit of a drum in voice lines (default c4, which
//       plays the drum at its own pitch)
//
//   def <name> <tokens ...>      a phrase that voice lines may use by name (may nest)
//
//   pattern <name> <bars>        starts a pattern; every line up to "end" is a voice line:
//     <channel> <instrument|-> [v<volume>] : <tokens ...>
//       channel 1..channels; a channel may take several lines, each continuing where the
//       last stopped; every channel used must fill the pattern exactly. "-" suits drum lines.
//   end
//
//   order <pattern ...>          play order; repeated "order" lines append
//   restart <position>           order position to loop back to (default 0)
//
// Voice-line tokens:
//   c4:4  f#3:2  eb5:1   a note in scientific pitch (c4 is middle C) lasting n rows
//   r:4                  rest: the ringing note is released, then n rows of silence
//   ~:4                  hold: the ringing note goes on for n rows
//   K:2                  a drum hit (see "drum")
//   ...@40               a note or drum at volume 0..64 (default: the line's v<volume>,
//                        or the sample's own volume when the line gives none)
//   name  name+5  name-12  a phrase, optionally transposed by semitones
//   |                    bar line: must fall on a whole bar
// A token without ":n" lasts as long as the one before it in the line (at first, one row).
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/xmwriter/XmModule.h"

namespace tw::xm {

// A fault in a score; the message starts with "line N: " wherever one line is to blame.
struct ScoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Compiles score text into a module, synthesising its instruments; throws ScoreError.
XmModule compileScore(std::string_view text);

// MIDI number of a pitch word such as "c4", "f#3" or "bb2"; -1 when it is not one.
int parsePitch(std::string_view word);

}  // namespace tw::xm
