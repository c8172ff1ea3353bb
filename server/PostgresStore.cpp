// The PostgreSQL back end, for a table shared by several servers: a small pool of connections,
// every statement with bound parameters. Using up a token and storing the score is one
// statement, so two servers handed the same token can never both store it.
#include <libpq-fe.h>

#include <condition_variable>
#include <algorithm>
#include <mutex>

#include "server/ScoreStore.h"

namespace tw::scores {
namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, expires BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL,"
    " score BIGINT NOT NULL, add_name TEXT NOT NULL, submitted BIGINT NOT NULL, address TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores(score DESC, id);"
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires);";

// A query result, cleared with its owner.
class TResult {
 public:
  explicit TResult(PGresult* result) : result_(result) {}
  ~TResult() { PQclear(result_); }
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;
  PGresult* Get() const { return result_; }

 private:
  PGresult* result_;
};

class TPostgresStore : public IScoreStore {
 public:
  TPostgresStore(const std::string& uri, int connections) {
    for (int i = 0; i < std::max(1, connections); ++i) {
      PGconn* connection = PQconnectdb(uri.c_str());
      if (PQstatus(connection) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(connection);
        PQfinish(connection);
        Close();
        throw TStoreError("cannot connect to PostgreSQL: " + why);
      }
      idle_.push_back(connection);
      all_.push_back(connection);
    }
    // Quiet the server's notices ("relation already exists") on every start but the first.
    try {
      Run(idle_.front(), "SET client_min_messages = warning", {}, PGRES_COMMAND_OK);
      Run(idle_.front(), kSchema, {}, PGRES_COMMAND_OK);
    } catch (...) {
      Close();
      throw;
    }
  }
  ~TPostgresStore() override { Close(); }

  void IssueToken(const std::string& token, std::int64_t now, std::int64_t expires) override {
    TLease lease(*this);
    Run(lease.connection, "DELETE FROM tokens WHERE expires <= $1", {std::to_string(now)}, PGRES_COMMAND_OK);
    Run(lease.connection, "INSERT INTO tokens(token, expires) VALUES($1, $2)", {token, std::to_string(expires)},
        PGRES_COMMAND_OK);
  }

  bool StoreScore(const std::string& token, std::int64_t now, const TScoreRow& row) override {
    TLease lease(*this);
    const TResult result = Run(lease.connection,
                       "WITH used AS (DELETE FROM tokens WHERE token = $1 AND expires > $2 RETURNING token) "
                       "INSERT INTO scores(name, score, add_name, submitted, address) "
                       "SELECT $3, $4, $5, $6, $7 FROM used",
                       {token, std::to_string(now), row.name, std::to_string(row.score), row.add,
                        std::to_string(row.time), row.address},
                       PGRES_COMMAND_OK);
    return std::string(PQcmdTuples(result.Get())) == "1";
  }

  std::vector<TScoreRow> Best(int limit) override {
    TLease lease(*this);
    const TResult result = Run(lease.connection,
                       "SELECT name, score, add_name, submitted, address FROM scores ORDER BY score DESC, id LIMIT $1",
                       {std::to_string(limit)}, PGRES_TUPLES_OK);
    std::vector<TScoreRow> rows;
    for (int i = 0; i < PQntuples(result.Get()); ++i) {
      auto text = [&](int column) { return std::string(PQgetvalue(result.Get(), i, column)); };
      rows.push_back({text(0), std::uint32_t(std::stoull(text(1))), text(2), std::stoll(text(3)), text(4)});
    }
    return rows;
  }

 private:
  // One connection of the pool for the duration of a call.
  struct TLease {
    explicit TLease(TPostgresStore& store) : store(store) {
      std::unique_lock lock(store.mutex_);
      store.returned_.wait(lock, [&] { return !store.idle_.empty(); });
      connection = store.idle_.back();
      store.idle_.pop_back();
    }
    ~TLease() {
      // A connection the server dropped is opened again before it goes back to the pool.
      if (PQstatus(connection) != CONNECTION_OK) PQreset(connection);
      std::lock_guard lock(store.mutex_);
      store.idle_.push_back(connection);
      store.returned_.notify_one();
    }
    TPostgresStore& store;
    PGconn* connection = nullptr;
  };

  // Runs sql with text parameters; the result, or TStoreError when its status is not `expected`.
  static TResult Run(PGconn* connection, const char* sql, const std::vector<std::string>& parameters,
                       ExecStatusType expected) {
    std::vector<const char*> values;
    for (const std::string& p : parameters) values.push_back(p.c_str());
    PGresult* result = parameters.empty()
                           ? PQexec(connection, sql)
                           : PQexecParams(connection, sql, int(values.size()), nullptr, values.data(), nullptr,
                                          nullptr, 0);
    if (PQresultStatus(result) != expected) {
      const std::string why = PQresultErrorMessage(result);
      PQclear(result);
      throw TStoreError("PostgreSQL: " + why);
    }
    return TResult(result);
  }

  void Close() {
    for (PGconn* connection : all_) PQfinish(connection);
    all_.clear();
    idle_.clear();
  }

  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<PGconn*> idle_;
  std::vector<PGconn*> all_;
};

}  // namespace

std::unique_ptr<IScoreStore> OpenPostgresStore(const std::string& uri, int connections) {
  return std::make_unique<TPostgresStore>(uri, connections);
}

}  // namespace tw::scores
