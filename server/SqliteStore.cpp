// The SQLite back end: one file in WAL mode. Writes go through one connection, one call at a
// time; reads take a connection of their own from a small pool, so a table page never waits
// for a submission, nor for another process holding the write lock. Every call has a deadline
// (the busy budget, counted from its start): waiting for this process's writer and for the
// file's lock together never take longer, so a locked file fails each request in time instead
// of stacking one busy time-out behind another.
#include <sqlite3.h>

#include <mutex>
#include <unordered_map>
#include <thread>

#include "server/ScoreStore.h"
#include "server/StoreSchema.h"

namespace tw::scores {
namespace {

using TClock = std::chrono::steady_clock;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, expires INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, add_name TEXT NOT NULL, submitted INTEGER NOT NULL, address TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores_superseded(id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
    " score INTEGER NOT NULL, add_name TEXT NOT NULL, submitted INTEGER NOT NULL, address TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS blocks(kind TEXT NOT NULL, value TEXT NOT NULL, since INTEGER NOT NULL,"
    " PRIMARY KEY(kind, value));"
    "DROP INDEX IF EXISTS scores_best;"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(score DESC, submitted, id);"
    "CREATE INDEX IF NOT EXISTS scores_latest ON scores(submitted DESC, id DESC);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires);";

const char* const kIsBlocked =
    "SELECT 1 FROM blocks WHERE (kind = 'name' AND value = ?1) OR (kind = 'address' AND value = ?2)";
// A name's first entry, or a better score for it; an equal or lower one changes nothing.
const char* const kUpsertBest =
    "INSERT INTO scores(name, score, add_name, submitted, address) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(name) DO UPDATE SET score = excluded.score, add_name = excluded.add_name,"
    " submitted = excluded.submitted, address = excluded.address WHERE excluded.score > scores.score";
const char* const kBest =
    "SELECT name, score, add_name, submitted, address, id FROM scores ORDER BY score DESC, submitted, id LIMIT ?1";
const char* const kLatest =
    "SELECT name, score, add_name, submitted, address, id FROM scores ORDER BY submitted DESC, id DESC LIMIT ?1";

// A connection with a deadline: while the file is locked, statements retry until the deadline
// of the call under way and then fail with SQLITE_BUSY.
struct TConnection {
  explicit TConnection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw TStoreError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_handler(db, &TConnection::OnBusy, this);
  }
  ~TConnection() {
    for (const auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  static int OnBusy(void* self, int) {
    const auto left = static_cast<TConnection*>(self)->deadline - TClock::now();
    if (left <= TClock::duration::zero()) return 0;
    std::this_thread::sleep_for(std::min<TClock::duration>(left, std::chrono::milliseconds(5)));
    return 1;
  }

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
      throw TStoreError(why);
    }
  }

  sqlite3* db = nullptr;
  TClock::time_point deadline;
  // Statements prepared on this connection, by their text (each a constant of this file).
  std::unordered_map<const char*, sqlite3_stmt*> statements;
};

// One use of a statement: prepared the first time its connection runs it, then kept there and
// reset after each use (which also ends the read it holds).
class TStatement {
 public:
  TStatement(TConnection& connection, const char* sql) : db_(connection.db) {
    sqlite3_stmt*& cached = connection.statements[sql];
    if (!cached && sqlite3_prepare_v2(db_, sql, -1, &cached, nullptr) != SQLITE_OK) {
      connection.statements.erase(sql);
      throw TStoreError(sqlite3_errmsg(db_));
    }
    statement_ = cached;
  }
  ~TStatement() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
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
    if (rc == SQLITE_BUSY) throw TStoreError("database busy: the write lock was not free in time");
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

std::vector<TScoreRow> ReadRows(TStatement& query) {
  std::vector<TScoreRow> rows;
  while (query.Step())
    rows.push_back({query.Text(0), std::uint32_t(query.Int(1)), query.Text(2), query.Int(3), query.Text(4),
                    query.Int(5)});
  return rows;
}

class TSqliteStore : public IScoreStore {
 public:
  TSqliteStore(const std::string& path, TSqliteOptions options) : path_(path), options_(options), writer_(path) {
    writer_.deadline = TClock::now() + options_.busyBudget;
    writer_.Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    writer_.Exec(kSchema);
    writer_.Exec("BEGIN IMMEDIATE");
    try {
      writer_.Exec(schema::kKeepBestPerName);
      writer_.Exec("CREATE UNIQUE INDEX IF NOT EXISTS scores_name ON scores(name)");
      writer_.Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(writer_.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void IssueToken(const std::string& token, std::int64_t now, std::int64_t expires) override {
    TWrite write(*this);
    TStatement(write.connection(), "DELETE FROM tokens WHERE expires <= ?").Bind(1, now).Step();
    TStatement(write.connection(), "INSERT INTO tokens(token, expires) VALUES(?, ?)").Bind(1, token).Bind(2, expires).Step();
  }

  bool StoreScore(const std::string& token, std::int64_t now, const TScoreRow& row) override {
    TWrite write(*this);
    return write.Transaction([&] {
      TStatement(write.connection(), "DELETE FROM tokens WHERE token = ? AND expires > ?").Bind(1, token).Bind(2, now).Step();
      if (sqlite3_changes(write.db()) != 1) return false;
      TStatement blocked(write.connection(), kIsBlocked);
      if (blocked.Bind(1, row.name).Bind(2, row.address).Step()) return true;
      TStatement(write.connection(), kUpsertBest)
          .Bind(1, row.name)
          .Bind(2, std::int64_t(row.score))
          .Bind(3, row.add)
          .Bind(4, row.time)
          .Bind(5, row.address)
          .Step();
      return true;
    });
  }

  std::vector<TScoreRow> Best(int limit) override {
    TRead read(*this);
    TStatement query(read.connection(), kBest);
    query.Bind(1, std::int64_t(limit));
    return ReadRows(query);
  }

  std::vector<TScoreRow> Latest(int limit) override {
    TRead read(*this);
    TStatement query(read.connection(), kLatest);
    query.Bind(1, std::int64_t(limit));
    return ReadRows(query);
  }

  int Delete(const std::vector<std::int64_t>& ids) override {
    TWrite write(*this);
    int deleted = 0;
    write.Transaction([&] {
      for (std::int64_t id : ids) {
        TStatement(write.connection(), "DELETE FROM scores WHERE id = ?").Bind(1, id).Step();
        deleted += sqlite3_changes(write.db());
      }
      return true;
    });
    return deleted;
  }

  bool Block(TBlockKind kind, const std::string& value, std::int64_t now) override {
    TWrite write(*this);
    TStatement(write.connection(), "INSERT INTO blocks(kind, value, since) VALUES(?, ?, ?) ON CONFLICT DO NOTHING")
        .Bind(1, std::string(schema::KindText(kind)))
        .Bind(2, value)
        .Bind(3, now)
        .Step();
    return sqlite3_changes(write.db()) == 1;
  }

  bool Unblock(TBlockKind kind, const std::string& value) override {
    TWrite write(*this);
    TStatement(write.connection(), "DELETE FROM blocks WHERE kind = ? AND value = ?")
        .Bind(1, std::string(schema::KindText(kind)))
        .Bind(2, value)
        .Step();
    return sqlite3_changes(write.db()) == 1;
  }

  std::vector<TBlock> Blocks() override {
    TRead read(*this);
    TStatement query(read.connection(), "SELECT kind, value, since FROM blocks ORDER BY kind, value");
    std::vector<TBlock> blocks;
    while (query.Step()) blocks.push_back({schema::KindOf(query.Text(0)), query.Text(1), query.Int(2)});
    return blocks;
  }

 private:
  // The writer connection for one call, or TStoreError once the call's deadline has passed.
  class TWrite {
   public:
    explicit TWrite(TSqliteStore& store) : store_(store) {
      const auto deadline = TClock::now() + store.options_.busyBudget;
      if (!store.writerMutex_.try_lock_until(deadline))
        throw TStoreError("database busy: other writes of this server took the whole deadline");
      store.writer_.deadline = deadline;
    }
    ~TWrite() { store_.writerMutex_.unlock(); }
    TWrite(const TWrite&) = delete;
    TWrite& operator=(const TWrite&) = delete;
    sqlite3* db() const { return store_.writer_.db; }
    TConnection& connection() const { return store_.writer_; }

    // Runs body in a write transaction: committed when it returns true, rolled back otherwise.
    template <typename Body>
    bool Transaction(Body body) {
      store_.writer_.Exec("BEGIN IMMEDIATE");
      try {
        const bool keep = body();
        store_.writer_.Exec(keep ? "COMMIT" : "ROLLBACK");
        return keep;
      } catch (...) {
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }

   private:
    TSqliteStore& store_;
  };

  // A reader connection of the pool for one call; opened when none is free.
  class TRead {
   public:
    explicit TRead(TSqliteStore& store) : store_(store) {
      {
        std::lock_guard lock(store.readersMutex_);
        if (!store.readers_.empty()) {
          connection_ = std::move(store.readers_.back());
          store.readers_.pop_back();
        }
      }
      if (!connection_) {
        connection_ = std::make_unique<TConnection>(store.path_);
        connection_->Exec("PRAGMA query_only=1");
      }
      connection_->deadline = TClock::now() + store.options_.busyBudget;
    }
    ~TRead() {
      std::lock_guard lock(store_.readersMutex_);
      if (store_.readers_.size() < kIdleReaders) store_.readers_.push_back(std::move(connection_));
    }
    TRead(const TRead&) = delete;
    TRead& operator=(const TRead&) = delete;
    TConnection& connection() const { return *connection_; }

   private:
    static constexpr std::size_t kIdleReaders = 32;
    TSqliteStore& store_;
    std::unique_ptr<TConnection> connection_;
  };

  const std::string path_;
  const TSqliteOptions options_;
  TConnection writer_;
  std::timed_mutex writerMutex_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<TConnection>> readers_;
};

}  // namespace

std::unique_ptr<IScoreStore> OpenSqliteStore(const std::string& path, TSqliteOptions options) {
  return std::make_unique<TSqliteStore>(path, options);
}

}  // namespace tw::scores
