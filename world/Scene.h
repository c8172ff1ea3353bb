#pragma once
// The screens of the game. sceneName holds one of the names below; nothing else can be made
// into a TScene, so a misspelt scene stops the build instead of silently never matching.
#include <ostream>
#include <string_view>

namespace tw {

struct Scene;

// One of the game's scenes, known by its name.
class TScene {
 public:
  // The scene's name as the game spells it ("Menu", "ExitGame?", ...).
  constexpr std::string_view Name() const { return name_; }
  constexpr bool operator==(const TScene& other) const { return name_ == other.name_; }

 private:
  friend struct Scene;
  constexpr explicit TScene(std::string_view name) : name_(name) {}
  std::string_view name_;
};

// Every scene there is.
struct Scene {
  static const TScene Menu;             // main menu
  static const TScene Options;          // window, music, sound, default name
  static const TScene HiScores;         // local high-score table
  static const TScene Help;             // help pages
  static const TScene MP;               // lobby: sessions, game and player name
  static const TScene MP2;              // match room: members, ready states, levels
  static const TScene EnterIP;          // host address for a direct connection
  static const TScene Game;             // a level in play, its pauses and results
  static const TScene ExitGame;         // yes/no over a running game
  static const TScene Exit;             // yes/no before leaving the program
  static const TScene GameOver;         // first game-over phase
  static const TScene GameOver2;        // second game-over phase
  static const TScene EnterName;        // name entry for a new local high score
};

inline constexpr TScene Scene::Menu{"Menu"};
inline constexpr TScene Scene::Options{"Options"};
inline constexpr TScene Scene::HiScores{"HiScores"};
inline constexpr TScene Scene::Help{"Help"};
inline constexpr TScene Scene::MP{"MP"};
inline constexpr TScene Scene::MP2{"MP2"};
inline constexpr TScene Scene::EnterIP{"EnterIP"};
inline constexpr TScene Scene::Game{"Game"};
inline constexpr TScene Scene::ExitGame{"ExitGame?"};
inline constexpr TScene Scene::Exit{"Exit?"};
inline constexpr TScene Scene::GameOver{"GameOver"};
inline constexpr TScene Scene::GameOver2{"GameOver2"};
inline constexpr TScene Scene::EnterName{"EnterName"};

inline std::ostream& operator<<(std::ostream& out, TScene scene) { return out << scene.Name(); }

}  // namespace tw
