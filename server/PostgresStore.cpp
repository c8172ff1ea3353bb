// The PostgreSQL back end, for a table shared by several servers: a pool of connections sized
// to the request workers, every statement with bound parameters. Using up a token and filing
// the score is one statement, so two servers handed the same token can never both store it.
//
// A database that goes away must not hold the server: every connection has a connect time-out
// and the server enforces a statement time-out; a call waits for a free connection only until
// its deadline; a broken connection is reopened by the one call that takes it next (at most one
// attempt a second per connection, the others fail at once with the last reason), never under
// the pool's lock.
#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "server/ScoreStore.h"
#include "server/StoreSchema.h"

namespace tw::scores {
namespace {

using TClock = std::chrono::steady_clock;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, expires BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL,"
    " score BIGINT NOT NULL, add_name TEXT NOT NULL, submitted BIGINT NOT NULL, address TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores_superseded(id BIGINT PRIMARY KEY, name TEXT NOT NULL,"
    " score BIGINT NOT NULL, add_name TEXT NOT NULL, submitted BIGINT NOT NULL, address TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS blocks(kind TEXT NOT NULL, value TEXT NOT NULL, since BIGINT NOT NULL,"
    " PRIMARY KEY(kind, value));"
    "DROP INDEX IF EXISTS scores_best;"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(score DESC, submitted, id);"
    "CREATE INDEX IF NOT EXISTS scores_latest ON scores(submitted DESC, id DESC);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires);";

// Uses up the token; unless the name or the address is blocked, files the row under the
// one-entry-per-name rule. Answers the number of tokens used (0 or 1).
const char* const kStoreScore =
    "WITH used AS (DELETE FROM tokens WHERE token = $1 AND expires > $2 RETURNING token),"
    " allowed AS (SELECT 1 FROM used WHERE NOT EXISTS (SELECT 1 FROM blocks WHERE"
    "  (kind = 'name' AND value = $3) OR (kind = 'address' AND value = $7))),"
    " filed AS (INSERT INTO scores(name, score, add_name, submitted, address)"
    "  SELECT $3, $4, $5, $6, $7 FROM allowed"
    "  ON CONFLICT(name) DO UPDATE SET score = excluded.score, add_name = excluded.add_name,"
    "  submitted = excluded.submitted, address = excluded.address WHERE excluded.score > scores.score)"
    " SELECT count(*) FROM used";
const char* const kBest =
    "SELECT name, score, add_name, submitted, address, id FROM scores ORDER BY score DESC, submitted, id LIMIT $1";
const char* const kLatest =
    "SELECT name, score, add_name, submitted, address, id FROM scores ORDER BY submitted DESC, id DESC LIMIT $1";

const char* const kDropExpiredTokens = "DELETE FROM tokens WHERE expires <= $1";
const char* const kInsertToken = "INSERT INTO tokens(token, expires) VALUES($1, $2)";

// The statements of every request, prepared on each connection under these names.
const std::pair<const char*, const char*> kPrepared[] = {
    {"drop_expired", kDropExpiredTokens}, {"insert_token", kInsertToken}, {"store_score", kStoreScore},
    {"best", kBest}};

// A query result, cleared with its owner.
class TResult {
 public:
  explicit TResult(PGresult* result) : result_(result) {}
  ~TResult() { PQclear(result_); }
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;
  PGresult* Get() const { return result_; }
  std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
  int Rows() const { return PQntuples(result_); }

 private:
  PGresult* result_;
};

// libpq's messages end in a newline; an empty one says nothing, so the connection's is used.
std::string Reason(const char* message, PGconn* connection) {
  std::string why = message ? message : "";
  if (why.empty() && connection) why = PQerrorMessage(connection);
  while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
  return why.empty() ? "no reason given (connection lost?)" : why;
}

std::vector<TScoreRow> ReadRows(const TResult& result) {
  std::vector<TScoreRow> rows;
  for (int i = 0; i < result.Rows(); ++i)
    rows.push_back({result.Text(i, 0), std::uint32_t(std::stoull(result.Text(i, 1))), result.Text(i, 2),
                    std::stoll(result.Text(i, 3)), result.Text(i, 4), std::stoll(result.Text(i, 5))});
  return rows;
}

class TPostgresStore : public IScoreStore {
 public:
  TPostgresStore(const std::string& uri, TPostgresOptions options) : uri_(uri), options_(options) {
    try {
      for (int i = 0; i < std::max(1, options_.connections); ++i) {
        slots_.push_back({Connect(), {}, {}});
        PGconn* connection = slots_.back().connection;
        if (PQstatus(connection) != CONNECTION_OK)
          throw TStoreError("cannot connect to PostgreSQL: " + Reason(nullptr, connection));
      }
      // Quiet the server's notices ("relation already exists") on every start but the first.
      PGconn* first = slots_.front().connection;
      Run(first, "SET client_min_messages = warning", {}, PGRES_COMMAND_OK);
      Run(first, kSchema, {}, PGRES_COMMAND_OK);
      Run(first,
          (std::string("BEGIN; LOCK TABLE scores IN SHARE ROW EXCLUSIVE MODE;") + schema::kKeepBestPerName +
           "CREATE UNIQUE INDEX IF NOT EXISTS scores_name ON scores(name); COMMIT;")
              .c_str(),
          {}, PGRES_COMMAND_OK);
      for (const TSlot& slot : slots_) Prepare(slot.connection);
    } catch (...) {
      Close();
      throw;
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) idle_.push_back(i);
  }
  ~TPostgresStore() override { Close(); }

  void IssueToken(const std::string& token, std::int64_t now, std::int64_t expires) override {
    TLease lease(*this);
    RunPrepared(lease.connection(), "drop_expired", {std::to_string(now)}, PGRES_COMMAND_OK);
    RunPrepared(lease.connection(), "insert_token", {token, std::to_string(expires)}, PGRES_COMMAND_OK);
  }

  bool StoreScore(const std::string& token, std::int64_t now, const TScoreRow& row) override {
    TLease lease(*this);
    const TResult result = RunPrepared(lease.connection(), "store_score",
                               {token, std::to_string(now), row.name, std::to_string(row.score), row.add,
                                std::to_string(row.time), row.address},
                               PGRES_TUPLES_OK);
    return result.Text(0, 0) == "1";
  }

  std::vector<TScoreRow> Best(int limit) override {
    TLease lease(*this);
    return ReadRows(RunPrepared(lease.connection(), "best", {std::to_string(limit)}, PGRES_TUPLES_OK));
  }

  std::vector<TScoreRow> Latest(int limit) override {
    TLease lease(*this);
    return ReadRows(Run(lease.connection(), kLatest, {std::to_string(limit)}, PGRES_TUPLES_OK));
  }

  int Delete(const std::vector<std::int64_t>& ids) override {
    if (ids.empty()) return 0;
    std::string array = "{";
    for (std::int64_t id : ids) array += (array.size() > 1 ? "," : "") + std::to_string(id);
    array += "}";
    TLease lease(*this);
    const TResult result =
        Run(lease.connection(), "DELETE FROM scores WHERE id = ANY($1::bigint[])", {array}, PGRES_COMMAND_OK);
    return std::stoi(PQcmdTuples(result.Get()));
  }

  bool Block(TBlockKind kind, const std::string& value, std::int64_t now) override {
    TLease lease(*this);
    const TResult result =
        Run(lease.connection(), "INSERT INTO blocks(kind, value, since) VALUES($1, $2, $3) ON CONFLICT DO NOTHING",
            {std::string(schema::KindText(kind)), value, std::to_string(now)}, PGRES_COMMAND_OK);
    return std::string(PQcmdTuples(result.Get())) == "1";
  }

  bool Unblock(TBlockKind kind, const std::string& value) override {
    TLease lease(*this);
    const TResult result = Run(lease.connection(), "DELETE FROM blocks WHERE kind = $1 AND value = $2",
                               {std::string(schema::KindText(kind)), value}, PGRES_COMMAND_OK);
    return std::string(PQcmdTuples(result.Get())) == "1";
  }

  std::vector<TBlock> Blocks() override {
    TLease lease(*this);
    const TResult result = Run(lease.connection(), "SELECT kind, value, since FROM blocks ORDER BY kind, value",
                               {}, PGRES_TUPLES_OK);
    std::vector<TBlock> blocks;
    for (int i = 0; i < result.Rows(); ++i)
      blocks.push_back({schema::KindOf(result.Text(i, 0)), result.Text(i, 1), std::stoll(result.Text(i, 2))});
    return blocks;
  }

 private:
  struct TSlot {
    PGconn* connection = nullptr;
    TClock::time_point lastAttempt{};
    std::string lastError;
  };

  // One connection of the pool for the duration of a call, in working order.
  class TLease {
   public:
    explicit TLease(TPostgresStore& store) : store_(store) {
      {
        std::unique_lock lock(store.mutex_);
        if (!store.returned_.wait_until(lock, TClock::now() + store.options_.leaseBudget,
                                        [&] { return !store.idle_.empty(); }))
          throw TStoreError("PostgreSQL: every connection busy past the deadline");
        index_ = store.idle_.back();
        store.idle_.pop_back();
      }
      try {
        store.Revive(store.slots_[index_]);
      } catch (...) {
        Give();
        throw;
      }
    }
    ~TLease() { Give(); }
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;
    PGconn* connection() const { return store_.slots_[index_].connection; }

   private:
    void Give() {
      std::lock_guard lock(store_.mutex_);
      store_.idle_.push_back(index_);
      store_.returned_.notify_one();
    }
    TPostgresStore& store_;
    std::size_t index_ = 0;
  };

  PGconn* Connect() const {
    const std::string timeout = std::to_string(std::max(1, options_.connectTimeoutSeconds));
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {uri_.c_str(), timeout.c_str(), nullptr};
    return PQconnectdbParams(keys, values, 1);
  }

  // Sets a fresh connection up: its time-out, and the busy statements parsed and planned once.
  void Prepare(PGconn* connection) const {
    Run(connection, ("SET statement_timeout = " + std::to_string(options_.statementTimeoutMs)).c_str(), {},
        PGRES_COMMAND_OK);
    for (const auto& [name, sql] : kPrepared) {
      const TResult result(PQprepare(connection, name, sql, 0, nullptr));
      if (PQresultStatus(result.Get()) != PGRES_COMMAND_OK)
        throw TStoreError("PostgreSQL: " + Reason(PQresultErrorMessage(result.Get()), connection));
    }
  }

  // Reopens a broken connection, at most once a second; TStoreError when it stays broken. Runs
  // on the calling thread with its slot leased, so the other connections go on meanwhile.
  void Revive(TSlot& slot) const {
    if (PQstatus(slot.connection) == CONNECTION_OK) return;
    const auto now = TClock::now();
    if (now - slot.lastAttempt < std::chrono::seconds(1))
      throw TStoreError("PostgreSQL unavailable: " + slot.lastError);
    slot.lastAttempt = now;
    PQreset(slot.connection);
    if (PQstatus(slot.connection) != CONNECTION_OK) {
      slot.lastError = Reason(nullptr, slot.connection);
      throw TStoreError("PostgreSQL unavailable: " + slot.lastError);
    }
    Prepare(slot.connection);
  }

  // Runs sql with text parameters; the result, or TStoreError with the server's reason when its
  // status is not `expected`.
  static TResult Run(PGconn* connection, const char* sql, const std::vector<std::string>& parameters,
                     ExecStatusType expected) {
    std::vector<const char*> values;
    for (const std::string& p : parameters) values.push_back(p.c_str());
    PGresult* result = parameters.empty() ? PQexec(connection, sql)
                                          : PQexecParams(connection, sql, int(values.size()), nullptr,
                                                         values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != expected) {
      const std::string why = Reason(result ? PQresultErrorMessage(result) : nullptr, connection);
      PQclear(result);
      throw TStoreError("PostgreSQL: " + why);
    }
    return TResult(result);
  }

  // Runs a statement of kPrepared with text parameters, like Run.
  static TResult RunPrepared(PGconn* connection, const char* name, const std::vector<std::string>& parameters,
                             ExecStatusType expected) {
    std::vector<const char*> values;
    for (const std::string& p : parameters) values.push_back(p.c_str());
    PGresult* result = PQexecPrepared(connection, name, int(values.size()), values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != expected) {
      const std::string why = Reason(result ? PQresultErrorMessage(result) : nullptr, connection);
      PQclear(result);
      throw TStoreError("PostgreSQL: " + why);
    }
    return TResult(result);
  }

  void Close() {
    for (TSlot& slot : slots_) PQfinish(slot.connection);
    slots_.clear();
    idle_.clear();
  }

  const std::string uri_;
  const TPostgresOptions options_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<TSlot> slots_;  // fixed once the constructor is done
  std::vector<std::size_t> idle_;
};

}  // namespace

std::unique_ptr<IScoreStore> OpenPostgresStore(const std::string& uri, TPostgresOptions options) {
  return std::make_unique<TPostgresStore>(uri, options);
}

}  // namespace tw::scores
