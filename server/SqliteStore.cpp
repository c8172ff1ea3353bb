// The SQLite back end: one file, one connection shared by the request threads under a lock;
// WAL mode lets readers of other processes go on while a score is written.
#include <sqlite3.h>

#include <mutex>

#include "server/ScoreStore.h"

namespace tw::scores {
namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, expires INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, add_name TEXT NOT NULL, submitted INTEGER NOT NULL, address TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores(score DESC, id);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires);";

// A prepared statement, finalised with its owner.
class TStatement {
 public:
  TStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) throw TStoreError(sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(statement_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  TStatement& Bind(int index, const std::string& text) {
    sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  // True while a row is there to read.
  bool Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw TStoreError(sqlite3_errmsg(db_));
  }
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    return text ? reinterpret_cast<const char*>(text) : "";
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class TSqliteStore : public IScoreStore {
 public:
  explicit TSqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw TStoreError("cannot open " + path + ": " + why);
    }
    // Other processes on the same file wait for a lock instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    Exec(kSchema);
  }
  ~TSqliteStore() override { sqlite3_close(db_); }

  void IssueToken(const std::string& token, std::int64_t now, std::int64_t expires) override {
    std::lock_guard lock(mutex_);
    TStatement(db_, "DELETE FROM tokens WHERE expires <= ?").Bind(1, now).Step();
    TStatement(db_, "INSERT INTO tokens(token, expires) VALUES(?, ?)").Bind(1, token).Bind(2, expires).Step();
  }

  bool StoreScore(const std::string& token, std::int64_t now, const TScoreRow& row) override {
    std::lock_guard lock(mutex_);
    Exec("BEGIN IMMEDIATE");
    try {
      TStatement(db_, "DELETE FROM tokens WHERE token = ? AND expires > ?").Bind(1, token).Bind(2, now).Step();
      if (sqlite3_changes(db_) != 1) {
        Exec("ROLLBACK");
        return false;
      }
      TStatement(db_, "INSERT INTO scores(name, score, add_name, submitted, address) VALUES(?, ?, ?, ?, ?)")
          .Bind(1, row.name)
          .Bind(2, std::int64_t(row.score))
          .Bind(3, row.add)
          .Bind(4, row.time)
          .Bind(5, row.address)
          .Step();
      Exec("COMMIT");
      return true;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  std::vector<TScoreRow> Best(int limit) override {
    std::lock_guard lock(mutex_);
    TStatement query(db_,
                     "SELECT name, score, add_name, submitted, address FROM scores ORDER BY score DESC, id LIMIT ?");
    query.Bind(1, std::int64_t(limit));
    std::vector<TScoreRow> rows;
    while (query.Step())
      rows.push_back({query.Text(0), std::uint32_t(query.Int(1)), query.Text(2), query.Int(3), query.Text(4)});
    return rows;
  }

 private:
  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : "unknown error";
      sqlite3_free(message);
      throw TStoreError(why);
    }
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<IScoreStore> OpenSqliteStore(const std::string& path) { return std::make_unique<TSqliteStore>(path); }

}  // namespace tw::scores
