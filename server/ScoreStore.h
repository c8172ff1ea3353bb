#pragma once
// Where the world table and the outstanding tokens live. Tokens are kept in the database, not
// in the process, so that several servers behind one address can check each other's tokens.
// Every implementation is safe to call from many request threads at once.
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
};

// A database that cannot be opened or answers with an error.
class TStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IScoreStore {
 public:
  virtual ~IScoreStore() = default;
  // Keeps a new token that is good until `expires`; tokens that expired by `now` are dropped.
  virtual void IssueToken(const std::string& token, std::int64_t now, std::int64_t expires) = 0;
  // Uses up the token and stores the row, both or neither: false, with nothing stored, when the
  // token is unknown, already used or expired at `now`.
  virtual bool StoreScore(const std::string& token, std::int64_t now, const TScoreRow& row) = 0;
  // The best `limit` rows, highest score first, the earlier first among equal scores.
  virtual std::vector<TScoreRow> Best(int limit) = 0;
};

// One SQLite file (created when missing) in WAL mode.
std::unique_ptr<IScoreStore> OpenSqliteStore(const std::string& path);
// A PostgreSQL database by its connection URI, with a pool of `connections`.
std::unique_ptr<IScoreStore> OpenPostgresStore(const std::string& uri, int connections = 4);

}  // namespace tw::scores
