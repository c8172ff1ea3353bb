#pragma once
// TLobby: the way from the main menu into a session and back. It lists the sessions of this
// game on the local network or at a typed address, creates a session or joins one, runs the
// match room's ready flag, and keeps the players slots in step with the session's members as
// they come and go. The window owns it and wires the transport's events to it; the messages of
// a running session are the match's (MatchMessages.h).
//
// Every transport error of a step the player started (search, create, join) is shown in the
// error box and leaves the player in the lobby with a fresh list: no step half done stays.
#include <cstdint>
#include <string>

#include "net/DXPlay.h"

namespace tw {

class TForm1;

class TLobby {
 public:
  explicit TLobby(TForm1& form);

  // How long a joiner waits for the first answer to its hello before it shows the room anyway.
  int JoinWaitMs = 3000;

  // The lobby's first search: this machine and the local network.
  void searchSessions();
  // The sessions at a typed address (the direct connection).
  void searchSessionsAt(const std::string& hostAddress);
  // The same search again, where the last one looked.
  void refreshSessions();
  // Opens a session named newGameName as its host and shows the room; hint 10 without both
  // names.
  void createGame();
  // Joins the chosen row's session, says hello and waits for the first answer; a session whose
  // match already runs is left again and its row marked "in Game". Hint 9 without a row or a
  // player name.
  void joinGame();
  // Flips the local member's ready flag and tells the others.
  void toggleReady();
  // True while a join waits for the answers to its hello. The loop runs meanwhile, but no
  // lobby or room control may act until the join is settled (the window refuses the input).
  bool Waiting() const { return waiting_; }

  // The hint lines this class sets in the lobby (the room's are set by the room's controls).
  static constexpr std::uint8_t kHintNothingAtAddress = 12;
  static constexpr std::uint8_t kHintMatchUnderWay = 13;
  static constexpr std::uint8_t kHintJoining = 14;

  // The transport's events.
  void MemberArrived(const TDXPlayPlayer& member);
  void MemberLeft(const TDXPlayPlayer& member);
  void SessionLost();
  void SessionClosed();

 private:
  // Searches with the transport's current address (selecting the transport first when asked
  // to, or when the last close forgot it) and lists what it found; a failure is shown and
  // leaves the list empty.
  void Search(bool selectTransport);
  void ListSessions();
  // Shows a transport error and brings the list up to date again.
  void Recover();
  // Pumps the main loop until every member there at the hello has answered it (or one said
  // that its match runs), the session is gone or the wait is over.
  void AwaitHelloAnswer();
  bool HelloAnswered() const;

  TForm1& form_;
  bool lostSession_ = false;
  // The last search looked at a typed address and found nothing there: the next refresh looks
  // on the local network again.
  bool searchLocalNext_ = false;
  // A join is waiting for its answer: the steps the pumped loop might start meanwhile wait too.
  bool waiting_ = false;
};

}  // namespace tw
