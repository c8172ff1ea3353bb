#pragma once
// Where the world table, the outstanding tokens and the operator's blocks live. Tokens are kept
// in the database, not in the process, so that several servers behind one address can check
// each other's tokens. Every implementation is safe to call from many request threads at once.
//
// The table holds one entry per name, the best: a better score replaces the name's entry (with
// its time and address), an equal or lower one leaves it as it is. A table written before that
// rule may hold several rows of one name; opening it keeps the best of them (the highest
// score, the earliest among equals) in `scores` and moves the others to `scores_superseded`.
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::scores {

struct TScoreRow {
  std::string name;
  std::uint32_t score = 0;
  std::string add;          // the player's options name
  std::int64_t time = 0;    // seconds since 1970, UTC
  std::string address;      // the client's address
  std::int64_t id = 0;      // the store's number for the entry (0 for a row not yet stored)
};

// What the operator can block: submissions under a name, or from a client address.
enum class TBlockKind { Name, Address };

struct TBlock {
  TBlockKind kind = TBlockKind::Name;
  std::string value;
  std::int64_t since = 0;  // seconds since 1970, UTC
};

// A database that cannot be opened, answers with an error, or stays busy past a call's deadline.
class TStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IScoreStore {
 public:
  virtual ~IScoreStore() = default;
  // Keeps a new token that is good until `expires`; tokens that expired by `now` are dropped.
  virtual void IssueToken(const std::string& token, std::int64_t now, std::int64_t expires) = 0;
  // Uses up the token and files the row under the one-entry-per-name rule, both or neither:
  // false, with nothing changed, when the token is unknown, already used or expired at `now`.
  // A row whose name or address is blocked uses up the token, changes nothing else and is
  // still answered true: the sender cannot tell it from a stored one.
  virtual bool StoreScore(const std::string& token, std::int64_t now, const TScoreRow& row) = 0;
  // The best `limit` entries, highest score first, the earlier submitted first among equals.
  virtual std::vector<TScoreRow> Best(int limit) = 0;

  // The operator's tools.
  // The `limit` most recently submitted entries, the newest first.
  virtual std::vector<TScoreRow> Latest(int limit) = 0;
  // Removes the entries with these ids; how many there were.
  virtual int Delete(const std::vector<std::int64_t>& ids) = 0;
  // Blocks a name or an address from `now` on; false when it was blocked already.
  virtual bool Block(TBlockKind kind, const std::string& value, std::int64_t now) = 0;
  // Lifts a block; false when there was none.
  virtual bool Unblock(TBlockKind kind, const std::string& value) = 0;
  virtual std::vector<TBlock> Blocks() = 0;
};

struct TSqliteOptions {
  // How long one call may wait for the file's write lock (another process, or the other
  // requests of this one) before it fails; readers never wait for it.
  std::chrono::milliseconds busyBudget{3000};
};

struct TPostgresOptions {
  int connections = 4;             // the pool; size it to the request workers
  int connectTimeoutSeconds = 5;   // per connection attempt
  int statementTimeoutMs = 5000;   // per statement, enforced by the server
  // How long a call waits for a free connection of the pool before it fails.
  std::chrono::milliseconds leaseBudget{3000};
};

// One SQLite file (created when missing) in WAL mode.
std::unique_ptr<IScoreStore> OpenSqliteStore(const std::string& path, TSqliteOptions options = {});
// A PostgreSQL database by its connection URI.
std::unique_ptr<IScoreStore> OpenPostgresStore(const std::string& uri, TPostgresOptions options = {});

}  // namespace tw::scores
