// A database in trouble: a SQLite file whose write lock another connection holds, a PostgreSQL
// table locked past the statement time-out, connections the server drops. Each call must fail
// with the database's own reason or go on, never hang and never hold the others.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "ServerFixture.h"

namespace tw::scores {
namespace {

using test::PostgresUri;
using test::TScratchDatabase;

// Another connection on the same SQLite file, holding its write lock until Release.
class TSqliteWriteLock {
 public:
  explicit TSqliteWriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE; INSERT INTO tokens VALUES('held', 1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  ~TSqliteWriteLock() { Release(); sqlite3_close(db_); }
  void Release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

TEST(SqliteStore, WritesFailWithinTheirDeadlineWhileAnotherConnectionHoldsTheLock) {
  TScratchDatabase database("sqlite");
  auto store = OpenSqliteStore(database.SqlitePath(), {std::chrono::milliseconds(300)});
  store->IssueToken("t", 0, 100);
  ASSERT_TRUE(store->StoreScore("t", 1, {"Ann", 500, "", 1, "a"}));

  TSqliteWriteLock lock(database.SqlitePath());
  // Several writers at once: each fails (with the reason) instead of waiting without end.
  std::vector<std::future<std::string>> writers;
  for (int i = 0; i < 3; ++i) {
    writers.push_back(std::async(std::launch::async, [&store, i] {
      try {
        store->IssueToken("w" + std::to_string(i), 0, 100);
        return std::string("stored");
      } catch (const TStoreError& e) {
        return std::string(e.what());
      }
    }));
  }
  for (auto& writer : writers) EXPECT_NE(writer.get().find("busy"), std::string::npos);
  // Reads see the committed table all the while.
  ASSERT_EQ(store->Best(10).size(), 1u);

  lock.Release();
  store->IssueToken("u", 0, 100);
  EXPECT_TRUE(store->StoreScore("u", 1, {"Bob", 700, "", 2, "b"}));
}

// A read does not queue behind a write that is waiting for the file's lock.
TEST(SqliteStore, ReadsDoNotWaitForAWriteThatWaitsForTheLock) {
  TScratchDatabase database("sqlite");
  auto store = OpenSqliteStore(database.SqlitePath(), {std::chrono::seconds(20)});
  store->IssueToken("t", 0, 100);
  ASSERT_TRUE(store->StoreScore("t", 1, {"Ann", 500, "", 1, "a"}));

  TSqliteWriteLock lock(database.SqlitePath());
  std::atomic<bool> writing{false}, finished{false}, written{false};
  std::thread writer([&] {
    writing = true;
    try {
      store->IssueToken("w", 0, 100);  // waits for the lock, up to its deadline
      written = true;
    } catch (const TStoreError&) {
    }
    finished = true;
  });
  while (!writing) std::this_thread::yield();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(store->Best(10).size(), 1u);
  EXPECT_FALSE(finished) << "the reads waited for the write";
  lock.Release();  // now the write goes through
  writer.join();
  EXPECT_TRUE(written);
}

class PostgresStore : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PostgresUri().empty()) GTEST_SKIP() << "no PostgreSQL: set TARNWICK_TEST_POSTGRES";
    database = std::make_unique<TScratchDatabase>("postgres");
    // Named after its schema, so that this test can find its own connections on the server.
    uri = database->Uri() + "&application_name=" + database->PostgresSchema();
  }
  // A connection of the test's own inside the scratch schema.
  PGconn* Connect() const {
    PGconn* connection = PQconnectdb(database->Uri().c_str());
    EXPECT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    return connection;
  }
  static void Exec(PGconn* connection, const char* sql) {
    PGresult* result = PQexec(connection, sql);
    EXPECT_TRUE(PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK)
        << sql << ": " << PQresultErrorMessage(result);
    PQclear(result);
  }
  std::unique_ptr<TScratchDatabase> database;
  std::string uri;
};

TEST_F(PostgresStore, ALockedTableFailsTheCallWithTheServersReasonAndTheOthersGoOn) {
  TPostgresOptions options;
  options.connections = 2;
  options.statementTimeoutMs = 300;
  options.leaseBudget = std::chrono::milliseconds(300);
  auto store = OpenPostgresStore(uri, options);
  PGconn* holder = Connect();
  Exec(holder, "BEGIN; LOCK TABLE scores IN ACCESS EXCLUSIVE MODE;");

  try {
    store->Best(10);
    ADD_FAILURE() << "a read of a locked table went through";
  } catch (const TStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("statement timeout"), std::string::npos) << e.what();
  }
  store->IssueToken("t", 0, 100);  // the tokens are not locked: the other connections serve on

  Exec(holder, "ROLLBACK");
  PQfinish(holder);
  EXPECT_TRUE(store->Best(10).empty());
}

TEST_F(PostgresStore, ACallWaitsForAFreeConnectionOnlyUntilItsDeadline) {
  TPostgresOptions options;
  options.connections = 1;
  options.statementTimeoutMs = 20000;
  options.leaseBudget = std::chrono::milliseconds(200);
  auto store = OpenPostgresStore(uri, options);
  PGconn* holder = Connect();
  Exec(holder, "BEGIN; LOCK TABLE scores IN ACCESS EXCLUSIVE MODE;");
  std::atomic<bool> reading{false};
  auto slow = std::async(std::launch::async, [&] {
    reading = true;
    return store->Best(10).size();  // holds the only connection until the lock goes
  });
  while (!reading) std::this_thread::yield();
  // Until the first call has its connection, the second may find it free; then it must fail.
  bool refused = false;
  for (int i = 0; i < 200 && !refused; ++i) {
    try {
      store->IssueToken("t" + std::to_string(i), 0, 100);
    } catch (const TStoreError& e) {
      refused = std::string(e.what()).find("busy") != std::string::npos;
    }
  }
  EXPECT_TRUE(refused);
  Exec(holder, "ROLLBACK");
  PQfinish(holder);
  EXPECT_EQ(slow.get(), 0u);
}

TEST_F(PostgresStore, DroppedConnectionsGiveTheirReasonAndAreOpenedAgain) {
  TPostgresOptions options;
  options.connections = 1;
  auto store = OpenPostgresStore(uri, options);
  store->IssueToken("t", 0, 100);
  TScratchDatabase::Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" +
                          database->PostgresSchema() + "'");
  try {
    store->Best(10);
    ADD_FAILURE() << "a dropped connection answered";
  } catch (const TStoreError& e) {
    const std::string why = e.what();
    EXPECT_GT(why.size(), std::string("PostgreSQL: ").size() + 10) << why;
    EXPECT_NE(why.find("connection"), std::string::npos) << why;
  }
  EXPECT_TRUE(store->Best(10).empty());  // reopened for the next call
  EXPECT_TRUE(store->StoreScore("t", 1, {"Ann", 500, "", 1, "a"}));
}

TEST(PostgresStoreStart, AnUnreachableServerIsReportedWithItsReason) {
  try {
    OpenPostgresStore("postgresql://postgres@127.0.0.1:1/none", {});
    ADD_FAILURE() << "connected to nothing";
  } catch (const TStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tw::scores
