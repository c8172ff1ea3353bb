// The table's rules on both back ends: one entry per name, blocked senders, the operator's
// list and delete, and a table written before one entry per name was the rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerFixture.h"

namespace tw::scores {
namespace {

using test::BothStores;

// Stores a row under a fresh token; what StoreScore answered.
bool File(IScoreStore& store, const std::string& name, std::uint32_t score, std::int64_t time,
          const std::string& address = "10.0.0.1") {
  static int serial = 0;
  const std::string token = "tok" + std::to_string(++serial) + name + std::to_string(time);
  store.IssueToken(token, time, time + 600);
  return store.StoreScore(token, time, {name, score, "Opts", time, address});
}

using TTable = std::vector<std::pair<std::string, std::uint32_t>>;

TTable Table(IScoreStore& store) {
  TTable table;
  for (const TScoreRow& row : store.Best(100)) table.emplace_back(row.name, row.score);
  return table;
}

TEST_P(BothStores, EachNameKeepsOnlyItsBestEntry) {
  ASSERT_TRUE(File(*store, "Ann", 500, 100, "10.0.0.1"));
  ASSERT_TRUE(File(*store, "Bob", 500, 200));
  ASSERT_TRUE(File(*store, "Ann", 300, 300));  // lower: Ann keeps 500
  ASSERT_TRUE(File(*store, "Ann", 500, 400));  // equal: Ann keeps her earlier entry
  EXPECT_EQ(Table(*store), (TTable{{"Ann", 500}, {"Bob", 500}}));
  EXPECT_EQ(store->Best(1)[0].time, 100);

  ASSERT_TRUE(File(*store, "Bob", 900, 500, "10.0.0.9"));  // better: replaces Bob's entry
  const auto rows = store->Best(100);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Bob");
  EXPECT_EQ(rows[0].score, 900u);
  EXPECT_EQ(rows[0].time, 500);
  EXPECT_EQ(rows[0].address, "10.0.0.9");
}

TEST_P(BothStores, BlockedNamesAndAddressesUseTheirTokenAndStoreNothing) {
  EXPECT_TRUE(store->Block(TBlockKind::Name, "Cheat", 10));
  EXPECT_FALSE(store->Block(TBlockKind::Name, "Cheat", 11));  // already blocked
  EXPECT_TRUE(store->Block(TBlockKind::Address, "192.0.2.7", 12));

  store->IssueToken("blocked-token", 100, 700);
  EXPECT_TRUE(store->StoreScore("blocked-token", 100, {"Cheat", 995, "", 100, "10.0.0.1"}));
  EXPECT_FALSE(store->StoreScore("blocked-token", 100, {"Cheat", 995, "", 100, "10.0.0.1"}));  // token used up
  EXPECT_TRUE(File(*store, "Honest", 990, 100, "192.0.2.7"));
  EXPECT_TRUE(File(*store, "Honest", 100, 100, "192.0.2.8"));
  EXPECT_EQ(Table(*store), (TTable{{"Honest", 100}}));

  const auto blocks = store->Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].kind, TBlockKind::Address);
  EXPECT_EQ(blocks[0].value, "192.0.2.7");
  EXPECT_EQ(blocks[1].value, "Cheat");
  EXPECT_EQ(blocks[1].since, 10);

  EXPECT_TRUE(store->Unblock(TBlockKind::Name, "Cheat"));
  EXPECT_FALSE(store->Unblock(TBlockKind::Name, "Cheat"));
  EXPECT_FALSE(store->Unblock(TBlockKind::Name, "192.0.2.7"));  // the kinds are apart
  EXPECT_TRUE(File(*store, "Cheat", 50, 200));
  EXPECT_EQ(Table(*store), (TTable{{"Honest", 100}, {"Cheat", 50}}));
}

TEST_P(BothStores, TheLatestEntriesComeNewestFirstAndDeleteByTheirIds) {
  ASSERT_TRUE(File(*store, "Old", 900, 100));
  ASSERT_TRUE(File(*store, "Mid", 100, 200));
  ASSERT_TRUE(File(*store, "New", 500, 300));
  const auto latest = store->Latest(2);
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest[0].name, "New");
  EXPECT_EQ(latest[1].name, "Mid");
  EXPECT_EQ(latest[1].address, "10.0.0.1");
  EXPECT_EQ(latest[1].time, 200);

  EXPECT_EQ(store->Delete({latest[0].id, latest[1].id, 999999}), 2);
  EXPECT_EQ(store->Delete({latest[0].id}), 0);
  EXPECT_EQ(Table(*store), (TTable{{"Old", 900}}));
}

// A table from before the rule: several rows of one name. Opening it keeps each name's best
// (the earliest among equals) and moves the rest aside, not away.
TEST_P(BothStores, AnOlderTableWithRepeatedNamesKeepsTheBestOfEach) {
  store.reset();
  database->Exec(
      "DROP INDEX scores_name;"
      "INSERT INTO scores(name, score, add_name, submitted, address) VALUES"
      " ('Ann', 300, '', 1, 'a'), ('Ann', 700, '', 2, 'b'), ('Bob', 400, '', 3, 'c'),"
      " ('Ann', 700, '', 4, 'd'), ('Bob', 400, '', 3, 'e'), ('Cy', 10, '', 5, 'f');");
  store = database->Open();
  const auto rows = store->Best(100);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_EQ(rows[0].address, "b");
  EXPECT_EQ(rows[1].name, "Bob");
  EXPECT_EQ(rows[1].address, "c");  // same score and time: the first stored
  EXPECT_EQ(rows[2].name, "Cy");

  // Nothing is lost: the three others are kept aside, and a second start moves nothing more.
  store.reset();
  store = database->Open();
  database->Exec("CREATE TABLE moved_count AS SELECT count(*) AS n FROM scores_superseded;"
                 "DELETE FROM moved_count WHERE n = 3;"
                 "INSERT INTO scores(name, score, add_name, submitted, address)"
                 " SELECT 'Wrong' || n, 5, '', 9, 'x' FROM moved_count;");
  EXPECT_EQ(store->Best(100).size(), 3u) << "scores_superseded does not hold exactly the three others";
  // And the rule holds from now on.
  store->IssueToken("t", 10, 100);
  ASSERT_TRUE(store->StoreScore("t", 10, {"Cy", 20, "", 10, "g"}));
  EXPECT_EQ(store->Best(100)[2].score, 20u);
  EXPECT_EQ(store->Best(100).size(), 3u);
}

}  // namespace
}  // namespace tw::scores
