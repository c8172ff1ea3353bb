/*
 * Composes each game screen as an 800x600 preview picture from the two archives. RenderScreens
 * hands every screen function a fresh Screen and then moves that Screen's surface into a Preview,
 * so a Screen is used for exactly one picture. Each screen function paints a background from the
 * menu archive, then pictures placed by name at fixed coordinates, then text through the Screen's
 * canvas. In the lit pass it also lights every button and outlines pointer regions. Screens that
 * draw game pictures are composed only when the game archive was loaded and contains "Volna".
 */
#include "tools/contactsheet/ScreenPreviews.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace tw::contactsheet {
namespace {

constexpr TColor kHighlight = RGB(255, 210, 0);
constexpr TColor kTextColour = RGB(40, 125, 255);
constexpr TColor kRowBlue = RGB(40, 100, 230);
constexpr TColor kRed = RGB(255, 0, 0);
// Colour of the one-pixel region outlines, written directly as a surface pixel rather than built
// with RGB like the colours above.
constexpr std::uint32_t kRegion = 0xFF00FF;

// One screen being composed. Pictures are drawn in the order of the sprites' depths by the
// callers; text goes through the game's canvas, fonts and sizes as the frame writes them.
class Screen {
 public:
  // The surface is cleared to 0 before anything is drawn. bsClear keeps TextOut from painting a
  // box behind the glyphs and makes Frame's Rectangle draw an outline only. The canvas can bind to
  // the surface here because surface is declared before canvas_; reordering those members would
  // bind the canvas to an unconstructed surface.
  Screen(Archives& a, bool lit) : a_(a), lit(lit), canvas_(surface, a.text) {
    surface.FillSurface(0);
    canvas_.Brush.Style = bsClear;
  }

  // Picks the background by archive position, not by name, with pattern 0 at the origin. Level
  // passes its kind 1..3 here, so menu items at positions 1 to 3 serve as the game backgrounds.
  void Background(int position) { a_.menu.ItemAt(position).DrawPattern(surface, 0, 0, 0); }
  // Menu and Game go through Draw, so a name missing from the archive draws nothing instead of
  // failing.
  void Menu(const char* name, int x, int y, int pattern = 0) { Draw(a_.menu, name, x, y, pattern); }
  void Game(const char* name, int x, int y, int pattern = 0) { Draw(a_.game, name, x, y, pattern); }
  TPictureCollectionItem* MenuItem(const char* name) { return a_.menu.TryFindByName(name); }
  TPictureCollectionItem* GameItem(const char* name) { return a_.game.TryFindByName(name); }
  TPictureCollection& GameList() { return a_.game; }

  // A button: its picture drawn only while highlighted, as the game does.
  void Button(const char* name, int x, int y, bool highlighted) {
    // In the lit variant every button is drawn whatever `highlighted` says. Its rectangle is
    // recorded from the item's cell size: "Start" at 261,228 with a 100x40 cell gives
    // {261,228,361,268}. Nothing is recorded for a missing item.
    if (highlighted || lit) Menu(name, x, y);
    if (lit) {
      if (auto* item = MenuItem(name)) buttons.push_back({x, y, x + item->CellWidth(), y + item->CellHeight()});
    }
  }

  // The font is set on every call because callers switch fonts and colours from one line of text
  // to the next.
  void Text(const char* font, int size, TFontStyle style, TColor colour, int x, int y, const std::string& s) {
    canvas_.Font = {font, size, style, colour};
    canvas_.TextOut(x, y, s);
  }
  // Only the width is wanted, so the colour passed is 0.
  int TextWidth(const char* font, int size, TFontStyle style, const std::string& s) {
    canvas_.Font = {font, size, style, 0};
    return canvas_.TextWidth(s);
  }
  // A 3-pixel pen in the highlight colour; callers draw frames only in the lit pass.
  void Frame(int l, int t, int r, int b) {
    canvas_.Pen = {kHighlight, psSolid, 3};
    canvas_.Rectangle(l, t, r, b);
  }
  // A pointer region (exclusive bounds as the handlers test them), shown in the lit variant.
  void Region(int l, int t, int r, int b) {
    // Each FillRect draws a one-pixel line. Right and bottom are passed as r+1 and b+1 so that
    // column r and row b are included: Region(261,228,361,268) outlines columns 261 through 361.
    if (!lit) return;
    surface.FillRect({l, t, r + 1, t + 1}, kRegion);
    surface.FillRect({l, b, r + 1, b + 1}, kRegion);
    surface.FillRect({l, t, l + 1, b + 1}, kRegion);
    surface.FillRect({r, t, r + 1, b + 1}, kRegion);
  }

  // RenderScreens moves this surface out after the draw function returns, so nothing may draw on a
  // Screen after that.
  TSurface surface{800, 600};
  // Fixed for the Screen's life. Screen functions read it to add frames or to choose alternative
  // text.
  const bool lit;
  std::vector<TRect> buttons;

 private:
  void Draw(TPictureCollection& list, const char* name, int x, int y, int pattern) {
    if (auto* item = list.TryFindByName(name)) item->DrawPattern(surface, x, y, pattern);
  }

  Archives& a_;
  TCanvas canvas_;
};

struct Slot {
  const char* name;
  int x, y;
};

// Both return 0 for a missing item, so a region or frame built from them shrinks to its origin
// instead of failing.
int Width(Screen& s, const char* name) { return s.MenuItem(name) ? s.MenuItem(name)->CellWidth() : 0; }
int Height(Screen& s, const char* name) { return s.MenuItem(name) ? s.MenuItem(name)->CellHeight() : 0; }

void TitleAndLogo(Screen& s) {
  s.Menu("NewName", 110, 33);
  s.Menu("NewLogo", 593, 535);
}

// ---------------------------------------------------------------- menu screens

const Slot kMenu[7] = {{"Start", 261, 228}, {"Opt", 261, 272}, {"HScores", 261, 322}, {"Help", 261, 370},
                       {"Visit", 261, 419}, {"Exit", 261, 468}, {"MP", 261, 177}};

// `cursor` counts from 1: button i is highlighted when cursor equals i+1. RenderScreens passes 7,
// which lights "MP"; ExitQuestion passes 6, which lights "Exit". Each region starts at x 261, the
// x that every slot uses.
void MainMenu(Screen& s, int cursor) {
  s.Background(0);
  TitleAndLogo(s);
  for (int i = 0; i < 7; ++i) {
    const Slot& b = kMenu[i];
    s.Button(b.name, b.x, b.y, cursor == i + 1);
    s.Region(261, b.y, 261 + Width(s, b.name), b.y + Height(s, b.name));
  }
}

void Options(Screen& s) {
  s.Background(0);
  s.Menu("FonOpt", 33, 128);
  TitleAndLogo(s);
  // windowed, music on, sound off; cursor on Back
  s.Button("Win", 301, 230, true);
  s.Button("Full", 447, 230, false);
  s.Button("On", 301, 278, true);
  s.Button("Off", 391, 278, false);
  s.Button("On", 301, 326, false);
  s.Button("Off", 391, 326, true);
  s.Button("OptBack", 41, 465, true);
  if (s.lit) {
    // One frame spans from Win's left edge to Full's right edge with a 10-pixel margin on each
    // side, using Win's height for both.
    s.Frame(301 - 10, 230 - 10, 447 + Width(s, "Full") + 10, 230 + Height(s, "Win") + 10);
    s.Frame(287, 357, 602, 410);
  }
  s.Text("Comic Sans MS", 25, fsBold, kTextColour, 310, 357, "Marina|");
  // Region bounds given relative to the options panel.
  const int o[][4] = {{270, 101, 357, 120}, {415, 101, 557, 120}, {270, 149, 302, 168}, {360, 149, 401, 168},
                      {270, 197, 302, 216}, {360, 197, 401, 216}, {268, 238, 557, 269}, {9, 336, 112, 360}};
  // Adds (33,128), the position where FonOpt is drawn. The first entry {270,101,357,120} becomes
  // {303,229,390,248}.
  for (auto& r : o) s.Region(r[0] + 33, r[1] + 128, r[2] + 33, r[3] + 128);
}

void HighScores(Screen& s) {
  s.Background(0);
  s.Menu("FonHScr", 33, 129);
  TitleAndLogo(s);
  s.Button("Clear", 40, 465, false);
  s.Button("World", 372, 465, false);
  s.Button("HScrBack", 41, 505, true);
  const char* names[10] = {"Marina", "Old Tom", "Pip", "Anonymous", "Fisherman77", "Anonymous", "Gull",
                           "Anonymous", "Anonymous", "Anonymous"};
  const int scores[10] = {123450, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 1000};
  for (int rank = 1; rank <= 10; ++rank) {
    char left[64], right[32];
    // "%2d" pads the rank to two columns and "%.11s" cuts a name to 11 characters. "%10d"
    // right-aligns the score in ten columns. In the fixed-width Courier font this keeps the
    // columns lined up.
    std::snprintf(left, sizeof left, "%2d    %.11s", rank, names[rank - 1]);
    std::snprintf(right, sizeof right, "%10d", scores[rank - 1]);
    // Rank 1 is placed at 220, rank 2 at 243 and rank 10 at 427, so rows are 23 pixels apart.
    const int y = rank == 1 ? 220 : 197 + 23 * rank;
    const TColor c = rank == 1 ? kRed : kRowBlue;
    s.Text("Courier New", 16, fsBold, c, 82, y, left);
    s.Text("Courier New", 16, fsBold, c, 410, y, right);
  }
  s.Region(40, 466, 222, 484);
  s.Region(372, 466, 634, 484);
  s.Region(41, 505, 145, 529);
}

void Help(Screen& s, int page) {
  s.Background(0);
  s.Menu("FonHelp", 32, 128);
  TitleAndLogo(s);
  s.Button("Previos", 40, 465, false);
  s.Button("Next", 569, 465, false);
  s.Button("HScrBack", 41, 505, true);
  // The page picture is looked up by name: page 3 draws "Hlp3" at 34,174. A missing page draws
  // nothing.
  s.Menu(("Hlp" + std::to_string(page)).c_str(), 34, 174);
  s.Region(40, 466, 132, 482);
  s.Region(569, 466, 620, 482);
  s.Region(41, 505, 145, 529);
}

// Entries 2 and 3 repeat entries 4 and 5.
const Slot kLobby[7] = {{"BJoin", 50, 233},   {"BCreate", 50, 186},  {"BUpdate", 322, 459}, {"BDirect", 648, 457},
                        {"BUpdate", 322, 459}, {"BDirect", 648, 457}, {"HScrBack", 42, 505}};

void Lobby(Screen& s) {
  s.Background(0);
  s.Menu("FonMP", 33, 129);
  TitleAndLogo(s);
  // Skipping indices 2 and 3 draws "BUpdate" and "BDirect" once each, from entries 4 and 5. Only
  // index 1, "BCreate", is highlighted.
  for (int i = 0; i < 7; ++i)
    if (i != 2 && i != 3) s.Button(kLobby[i].name, kLobby[i].x, kLobby[i].y, i == 1);
  const char* sessions[] = {"Harbour", "Tarn Cup;", "Sunday Fishers", "Pip's game"};
  for (int i = 0; i < 4; ++i) {
    std::string name = sessions[i];
    // A trailing ';' marks a session that is in a game. It is stripped from the name and "in Game"
    // is written at x 620 on the same row; "Tarn Cup;" is shown as "Tarn Cup" plus that note.
    const bool inGame = name.back() == ';';
    if (inGame) name.pop_back();
    // Session rows are 24 pixels apart starting at y 222. The first row is red.
    const int y = 222 + 24 * i;
    const TColor c = i == 0 ? kRed : kTextColour;
    s.Text("Comic Sans MS", 14, fsRegular, c, 320, y, std::to_string(i + 1) + ".  " + name);
    if (inGame) s.Text("Comic Sans MS", 14, fsRegular, c, 620, y, "in Game");
  }
  s.Text("Comic Sans MS", 18, fsBold, kTextColour, 60, 330, "Harbour");
  s.Text("Comic Sans MS", 18, fsBold, kTextColour, 60, 400, "Marina|");
  if (s.lit) {
    s.Frame(50, 335, 280, 365);
    s.Frame(50, 405, 280, 435);
    // Frames the second session row, y 246 to 273.
    s.Frame(310, 222 + 24, 780, 249 + 24);
  }
  s.Text("Arial", 12, fsBold, clBlack, 45, 540, "Enter the direct IP address of the server (for advanced users).");
  // Uses the same five entries as the buttons drawn above. Each region is padded 20 pixels beyond
  // the button's cell on every side.
  for (int i : {0, 1, 4, 5, 6}) {
    const Slot& b = kLobby[i];
    s.Region(b.x - 20, b.y - 20, b.x + Width(s, b.name) + 20, b.y + Height(s, b.name) + 20);
  }
  s.Region(56, 316, 329, 369);
  s.Region(56, 386, 329, 439);
  // Nine row regions, each 24 pixels high, from y 222 down to 438. That is more rows than the four
  // sessions written above.
  for (int d = 0; d < 9; ++d) s.Region(315, 24 * d + 222, 705, 24 * d + 246);
}

const Slot kRoom[4] = {{"BStart", 51, 185}, {"BReady", 51, 235}, {"BRndCnt", 321, 456}, {"HScrBack", 42, 505}};

void Room(Screen& s) {
  s.Background(0);
  s.Menu("FonMP2", 33, 129);
  TitleAndLogo(s);
  // Only index 1, "BReady", is highlighted.
  for (int i = 0; i < 4; ++i) s.Button(kRoom[i].name, kRoom[i].x, kRoom[i].y, i == 1);
  const char* members[] = {"Marina", "Old Tom", "Pip", "Gull", "Captain", "Skipper8"};
  const char* states[] = {"  Ready", "not Ready", "  Ready", " in Game", "not Ready", "  Ready"};
  for (int i = 0; i < 6; ++i) {
    s.Text("Comic Sans MS", 16, fsRegular, kTextColour, 320, 210 + 25 * i, members[i]);
    s.Text("Comic Sans MS", 16, fsRegular, kTextColour, 640, 210 + 25 * i, states[i]);
  }
  s.Text("Arial", 12, fsBold, clBlack, 45, 540, "Press READY.");
  s.Text("Arial", 12, fsBold, clBlack, 45, 560, "It is necessary to wait until all players are ready, then press START.");
  // The lit variant writes different text at the same place.
  s.Text("Comic Sans MS", 20, fsRegular, kHighlight, 550, 450, s.lit ? "16|" : "5");
  for (const Slot& b : kRoom) s.Region(b.x - 20, b.y - 20, b.x + Width(s, b.name) + 20, b.y + Height(s, b.name) + 20);
}

void ExitQuestion(Screen& s) {
  // Composes over the main menu with cursor 6, so "Exit" is lit behind the question box.
  MainMenu(s, 6);
  s.Menu("Qtns", 220, 120);
  s.Text("Comic Sans MS", 25, fsBold, clBlack, 300, 200, "EXIT GAME?");
  // "YES / NO" is drawn in black first. "YES" is then overdrawn in the highlight colour at the
  // same x, and "/ NO" is rewritten in black from x 399.
  s.Text("Comic Sans MS", 25, fsBold, clBlack, 320, 243, "YES / NO");
  s.Text("Comic Sans MS", 25, fsBold, kHighlight, 320, 243, "YES");
  s.Text("Comic Sans MS", 25, fsBold, clBlack, 399, 243, "/ NO");
  s.Region(321, 254, 379, 279);
  s.Region(431, 254, 482, 279);
}

void EnterIp(Screen& s) {
  Lobby(s);
  s.Menu("Qtns", 200, 187);
  s.Text("Comic Sans MS", 14, fsRegular, kHighlight, 260, 260, "  PLEASE ENTER HOST-IP");
  s.Text("Comic Sans MS", 14, fsRegular, kHighlight, 260, 290, "    THEN PRESS \"ENTER\"");
  const std::string ip = "192.168.10.101";
  const int w = s.TextWidth("Comic Sans MS", 22, fsRegular, ip);
  // Centres the address on x 380 using its measured width at the same font and size: a width of
  // 150 puts it at x 305. The bar is appended after measuring, so it is not counted in the
  // centring.
  s.Text("Comic Sans MS", 22, fsRegular, kHighlight, 380 - w / 2, 320, ip + "|");
}

// ---------------------------------------------------------------- game screens

// Seaweed of each game background: picture, x, y.
struct Weed {
  const char* name;
  int x, y;
};
// Row 0 is left empty; Level indexes this table with kind 1..3. Entries at x -200 are placed left
// of the 800-pixel surface.
const Weed kWeeds[4][3] = {{},
                           {{"Vodorosl1", 78, 305}, {"Vodorosl1", 590, 312}, {"Vodorosl2", -200, 0}},
                           {{"Vodorosl1", 622, 313}, {"Vodorosl2", 376, 417}, {"Vodorosl2", -200, 0}},
                           {{"Vodorosl1", 179, 311}, {"Vodorosl1", 600, 314}, {"Vodorosl2", 321, 420}}};
// kSlotX and kSlotY give the catch-list icon position for species 1..10. kHudX gives the x of each
// count, which Hud shifts by 2.
const int kSlotX[10] = {99, 169, 235, 282, 346, 396, 482, 524, 588, 706};
const int kSlotY[10] = {5, 3, 10, 8, 10, 5, 5, 8, 3, 12};
const int kHudX[10] = {112, 180, 240, 296, 354, 418, 484, 541, 622, 733};

// The time bar and, while in play, the catch list and the numbers the frame writes.
void Hud(Screen& s, TPictureCollection& game, int level, int score, double timeShare, bool inPlay = true) {
  // The catch-list icons are game items 21 to 30 by archive position (sp+20). Any icon whose
  // position is not below Count is skipped.
  if (inPlay)
    for (int sp = 1; sp <= 10; ++sp)
      if (sp + 20 < game.Count()) game.ItemAt(sp + 20).DrawPattern(s.surface, kSlotX[sp - 1], kSlotY[sp - 1], 0);
  if (auto* bar = s.GameItem("Time2")) {
    // The bar is stretched from x 187 to 187 + round(share*429). A share of 0.7 ends it at 487 and
    // 0.25 ends it at 294. Pattern 1 is used once the share is 30 percent or less, so only kind 3
    // gets it.
    const int right = 187 + int(std::nearbyint(timeShare * 429));
    bar->StretchPattern(s.surface, {187, 579, right, 579 + bar->CellHeight()}, timeShare * 100 > 30 ? 0 : 1);
  }
  s.Game("Time1", 187, 579);
  // Outside play only the time bar is drawn.
  if (!inPlay) return;
  for (int sp = 1; sp <= 10; ++sp)
    s.Text("Arial", 12, fsBold, kTextColour, kHudX[sp - 1] + 2, 40, std::to_string(11 - sp));
  char text[32];
  // "%.8d" zero-pads the score to eight digits: 12345 becomes "00012345". The level is
  // right-aligned in four columns.
  std::snprintf(text, sizeof text, "%.8d", score);
  s.Text("Arial", 14, fsRegular, clWhite, 690, 569, text);
  std::snprintf(text, sizeof text, "%4d", level);
  s.Text("Arial", 20, fsRegular, clWhite, 80, 560, text);
}

// A level in play over game background `kind`: every species and every object in the water.
void Level(Screen& s, int kind, bool withText) {
  s.Background(kind);
  s.Game("Puzir", 150, 420);
  s.Game("Puziri", 520, 300);
  // Every seaweed picture is drawn with pattern 1.
  for (const Weed& w : kWeeds[kind]) s.Game(w.name, w.x, w.y, 1);
  // tackle: the hook let down to y 420 with a fish on it
  const int px = 262, hookY = 420;
  // The line is stretched at its cell width from y 223 down to the hook at y 420.
  if (auto* line = s.GameItem("Leska")) line->StretchPattern(s.surface, {px, 223, px + line->CellWidth(), hookY}, 0);
  s.Game("Kruk", px, hookY);
  s.Game("Obj1", 60, 250, 0);
  s.Game("Obj2", 420, 330, 1);
  s.Game("Obj3", 700, 280, 2);
  s.Game("Obj4", 560, 430, 3);
  // The chest shows its last pattern.
  if (auto* chest = s.GameItem("Obj5")) chest->DrawPattern(s.surface, 470, 490, chest->PatternCount() - 1);
  const int fishAt[10][3] = {{40, 300, 0},  {330, 250, 1}, {120, 370, 0}, {600, 240, 1}, {680, 360, 0},
                             {330, 300, 1}, {30, 440, 0},  {150, 500, 1}, {520, 380, 0}, {380, 440, 1}};
  for (int sp = 1; sp <= 10; ++sp) {
    // The prefix comes from the third column: species 2 with 1 becomes "R2Fish", species 1 becomes
    // "L1Fish". The pattern is sp%3, so species 5 uses pattern 2.
    const std::string name = std::string(fishAt[sp - 1][2] ? "R" : "L") + std::to_string(sp) + "Fish";
    if (sp == 4) continue;  // species 4 hangs on the hook below
    s.Game(name.c_str(), fishAt[sp - 1][0], fishAt[sp - 1][1], sp % 3);
  }
  if (auto* caught = s.GameItem("L4Fish")) {
    const int a = -64;
    // The angle counts 256 steps to a full turn, so -64 gives r = -pi/2. Here cos r is about 0 and
    // sin r is -1. The fish's centre therefore lands at x 262 and y 419 + CellHeight()/2, just
    // under the hook. The 256-step value a itself is passed on as the rotation.
    const double r = 2 * std::numbers::pi * a / 256;
    caught->RotatePattern(s.surface, int(std::lround(std::cos(r) + px)),
                          int(std::lround(std::sin(r) + hookY + caught->CellHeight() / 2)), caught->CellWidth(),
                          caught->CellHeight(), 0, 0.5, 0.5, a);
  }
  s.Game("Player", px, 80);
  s.Game("Volna", -40, 183);
  s.Game("Udochka", px + 7, 117, 2);
  s.Game("Poplavok", px, 171);
  // HUD values are derived from kind. For kind 2 that is level 14, score 24690 and a 0.7 time
  // share; kind 3 gets a 0.25 share.
  Hud(s, s.GameList(), kind * 7, 12345 * kind, kind == 3 ? 0.25 : 0.7);
  if (withText) {
    s.Text("Comic Sans MS", 16, fsRegular, kHighlight, px, 150, "10 ");
    // Overlay text that depends on kind: kind 2 adds a level caption and kind 3 adds "Pause".
    if (kind == 2) s.Text("Comic Sans MS", 20, fsRegular, kHighlight, 330, 300, "Level 14");
    if (kind == 3) s.Text("Comic Sans MS", 25, fsBold, clWhite, 360, 285, "Pause");
  }
}

void GameOver(Screen& s) {
  // Composed over level 1 without its overlay text.
  Level(s, 1, false);
  s.Menu("Qtns", 200, 187);
  s.Text("Comic Sans MS", 25, fsBold, kHighlight, 270, 280, "GAME OVER");
}

void EnterName(Screen& s) {
  s.Background(2);
  // the game is over: the catch list is hidden and the frame writes only the name entry's text
  Hud(s, s.GameList(), 14, 0, 0.0, false);
  s.Menu("Qtns", 200, 187);
  s.Menu("Chk", 376, 365, 1);
  char text[32];
  // "%.10d" zero-pads to ten digits: 23450 becomes "0000023450".
  std::snprintf(text, sizeof text, "%.10d", 23450);
  s.Text("Arial", 14, fsRegular, clWhite, 685, 569, text);
  s.Text("Arial", 20, fsRegular, clWhite, 90, 560, " 14");
  s.Text("Arial", 13, fsBold, clBlack, 278, 255, "Please Enter Your Name");
  s.Text("Arial", 13, fsBold, clBlack, 278, 275, "    Then press \"Enter\"");
  s.Text("Arial", 16, fsBold, kHighlight, 264, 295, "Marina the Bold|");
  s.Text("Arial", 12, fsBold, clBlack, 270, 325, "Send the result to World's");
  s.Text("Arial", 12, fsBold, clBlack, 270, 345, "       Highscores page?");
  // The pointer region covers the "Chk" box drawn at 376,365.
  s.Region(377, 379, 398, 400);
}

void Results(Screen& s) {
  Level(s, 3, false);
  // Blends the menu archive's "Table" over the box from 50,90 to 750,490, passing 200 as the blend
  // value.
  if (auto* table = s.MenuItem("Table")) table->BlendPattern(s.surface, {50, 90, 750, 490}, 0, 200);
  const char* names[] = {"Marina", "Old Tom", "Pip", "Gull"};
  const int won[] = {3, 2, 1, 0}, score[] = {2450, 1980, 1230, 400}, penalty[] = {0, 150, 320, 600};
  for (int row = 0; row < 4; ++row) {
    char t[32];
    const int y = 140 + 30 * row;
    s.Text("Comic Sans MS", 16, fsRegular, clWhite, 70, y, std::to_string(row + 1));
    // "%.8s" cuts a name to eight characters.
    std::snprintf(t, sizeof t, "%.8s", names[row]);
    s.Text("Comic Sans MS", 16, fsRegular, clWhite, 120, y, t);
    std::snprintf(t, sizeof t, "%3d", won[row]);
    s.Text("Comic Sans MS", 16, fsRegular, clWhite, 320, y, t);
    std::snprintf(t, sizeof t, "%8d", score[row]);
    s.Text("Comic Sans MS", 16, fsRegular, clWhite, 390, y, t);
    // The penalty is negated and left-aligned in five columns: 150 becomes "-150 ".
    std::snprintf(t, sizeof t, "%-5d", -penalty[row]);
    s.Text("Comic Sans MS", 16, fsRegular, clWhite, 520, y, t);
    // The total is clamped at zero: 400 with a penalty of 600 shows 0.
    std::snprintf(t, sizeof t, "%8d", std::max(0, score[row] - penalty[row]));
    s.Text("Comic Sans MS", 16, fsRegular, clWhite, 620, y, t);
  }
  // "OK" is highlighted only in the lit variant.
  s.Text("Comic Sans MS", 22, fsRegular, s.lit ? kHighlight : clBlack, 380, 400, "OK");
  s.Region(376, 396, 424, 429);
}

}  // namespace

std::vector<Preview> RenderScreens(Archives& a) {
  std::vector<Preview> out;
  // Draws an unlit pass and, when `variants` is set, a lit pass, each on a fresh Screen. The
  // surface is moved into the Preview, and the lit one's name gets "-lit".
  auto add = [&](const std::string& name, const std::function<void(Screen&)>& draw, bool variants) {
    for (bool lit : {false, true}) {
      if (lit && !variants) continue;
      Screen s(a, lit);
      draw(s);
      out.push_back({lit ? name + "-lit" : name, std::move(s.surface)});
    }
  };
  // Cursor 7 lights the "MP" button.
  add("menu", [](Screen& s) { MainMenu(s, 7); }, true);
  add("options", Options, true);
  add("hiscores", HighScores, true);
  // Help pages 1 to 7 are composed, and only page 1 gets a lit variant.
  for (int page = 1; page <= 7; ++page) add("help" + std::to_string(page), [page](Screen& s) { Help(s, page); }, page == 1);
  add("lobby", Lobby, true);
  add("room", Room, true);
  add("exit", ExitQuestion, true);
  add("enterip", EnterIp, false);
  // Game screens need the game archive. Level also draws "Volna", and its backgrounds come from
  // menu positions 1 to 3.
  if (a.hasGame && a.game.TryFindByName("Volna")) {
    for (int kind = 1; kind <= 3; ++kind) add("game" + std::to_string(kind), [kind](Screen& s) { Level(s, kind, true); }, false);
    add("gameover", GameOver, false);
    add("entername", EnterName, true);
    add("results", Results, true);
  }
  return out;
}

}  // namespace tw::contactsheet
