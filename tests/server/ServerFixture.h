#pragma once
// What the score server's tests share: a store of either back end in a clean state, the
// service running on a free loopback port with a clock the test moves, and the game's own
// HTTP client to talk to it.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "persist/HttpClient.h"
#include "persist/PosixHttpSocket.h"
#include "persist/WorldScores.h"
#include "server/ScoresService.h"

namespace tw::scores::test {

// The PostgreSQL server the test command started, or empty.
inline std::string PostgresUri() {
  const char* uri = ::getenv("TARNWICK_TEST_POSTGRES");
  return uri ? uri : "";
}

// A database of one back end that starts empty and is gone after the test: a temporary SQLite
// file, or a schema of its own on the test PostgreSQL server.
class TScratchDatabase {
 public:
  explicit TScratchDatabase(const std::string& backend) : backend_(backend) {
    std::random_device random;
    const std::string tag = std::to_string(random()) + std::to_string(random());
    if (backend == "sqlite") {
      path_ = std::filesystem::temp_directory_path() / ("tarnwick-scores-" + tag + ".db");
      return;
    }
    schema_ = "t" + tag;
    Admin("CREATE SCHEMA " + schema_);
    const std::string base = PostgresUri();
    uri_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
  }
  ~TScratchDatabase() {
    if (backend_ == "sqlite") {
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
    } else {
      Admin("DROP SCHEMA " + schema_ + " CASCADE");
    }
  }
  TScratchDatabase(const TScratchDatabase&) = delete;
  TScratchDatabase& operator=(const TScratchDatabase&) = delete;

  std::unique_ptr<IScoreStore> Open() const {
    return backend_ == "sqlite" ? OpenSqliteStore(path_.string()) : OpenPostgresStore(uri_);
  }
  const std::string& Uri() const { return uri_; }
  // Runs sql (several statements) on the database beside any store, as another program would.
  void Exec(const std::string& sql) const {
    if (backend_ == "sqlite") {
      sqlite3* db = nullptr;
      sqlite3_open(path_.string().c_str(), &db);
      char* message = nullptr;
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (message ? message : "");
      sqlite3_free(message);
      sqlite3_close(db);
    } else {
      Admin("SET search_path = " + schema_ + "; " + sql);
    }
  }
  const std::string& Backend() const { return backend_; }
  std::string SqlitePath() const { return path_.string(); }
  std::string PostgresSchema() const { return schema_; }
  // The program's command-line options for this database.
  std::vector<std::string> Options() const {
    if (backend_ == "sqlite") return {"--db", path_.string()};
    return {"--postgres", uri_};
  }

 private:
  // Runs sql on the PostgreSQL server as its administrator.
 public:
  static void Admin(const std::string& sql) {
    PGconn* connection = PQconnectdb(PostgresUri().c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string why = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    if (!ok) ADD_FAILURE() << sql << ": " << why;
  }

 private:

  std::string backend_;
  std::filesystem::path path_;
  std::string schema_, uri_;
};

// The service on 127.0.0.1, serving on a thread of its own until the object goes.
class TRunningService {
 public:
  TRunningService(IScoreStore& store, TServiceOptions options) {
    options.now = [this] { return now.load(); };
    service_ = std::make_unique<TScoresService>(store, std::move(options));
    port_ = service_->Bind("127.0.0.1", 0);
    thread_ = std::thread([this] { service_->Run(); });
  }
  ~TRunningService() {
    service_->Stop();
    thread_.join();
  }
  TRunningService(const TRunningService&) = delete;
  TRunningService& operator=(const TRunningService&) = delete;

  TScoreServer Server() const { return TScoreServer("http://127.0.0.1:" + std::to_string(port_)); }
  int Port() const { return port_; }
  std::atomic<std::int64_t> now{1'800'000'000};

 private:
  std::unique_ptr<TScoresService> service_;
  int port_ = -1;
  std::thread thread_;
};

// Parameterised over the back ends; PostgreSQL runs only where the test command provides one.
class BothStores : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgres" && PostgresUri().empty())
      GTEST_SKIP() << "no PostgreSQL: set TARNWICK_TEST_POSTGRES to a server URI (scripts/test.sh does)";
    database = std::make_unique<TScratchDatabase>(GetParam());
    store = database->Open();
  }
  std::unique_ptr<TScratchDatabase> database;
  std::unique_ptr<IScoreStore> store;
};

}  // namespace tw::scores::test
