/*
 * Runs the operator's admin commands against the score store. RunAdminCommand reads the leading
 * --db or --postgres pairs, refuses a missing SQLite file, opens the store and passes the
 * remaining words to RunAdminOnStore. RunAdminOnStore sends each command to a helper that checks
 * its words before touching the store. Each helper returns the exit status: 0 done, 1 nothing
 * changed or a store error, 2 usage. Text from the command line or the store goes through
 * CleanForLog before it is printed.
 */
#include "server/AdminCommand.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

#include "server/LogText.h"

namespace tw::scores {
namespace {

constexpr const char* kUsage =
    "usage: tarnwick-scores admin [--db FILE | --postgres URI] COMMAND\n"
    "  list [N]                   the N (20) latest entries\n"
    "  delete ID...               remove entries by id\n"
    "  block name|address VALUE   answer its submissions as stored, store none\n"
    "  unblock name|address VALUE\n"
    "  blocks                     the blocks in force\n";

// Every usage error ends in exit status 2 and reprints the full usage.
int Usage(std::ostream& err, const std::string& why) {
  err << "tarnwick-scores admin: " << why << "\n" << kUsage;
  return 2;
}

// Accepts only a whole non-negative decimal. "12x", "-3", "+5", an empty word and values beyond
// int64 all give nullopt.
std::optional<std::int64_t> Number(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::string Utc(std::int64_t seconds) {
  const std::time_t time = seconds;
  std::tm utc{};
  // Converts as UTC, so the stamps in list and blocks do not depend on the machine's time zone.
  gmtime_r(&time, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return stamp;
}

std::optional<TBlockKind> Kind(const std::string& word) {
  if (word == "name") return TBlockKind::Name;
  if (word == "address") return TBlockKind::Address;
  return std::nullopt;
}

int List(IScoreStore& store, const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  if (words.size() > 2) return Usage(err, "list takes one number at most");
  std::int64_t count = 20;
  if (words.size() == 2) {
    const auto n = Number(words[1]);
    // The count must lie between 1 and 100000, so the cast to int below cannot overflow.
    if (!n || *n < 1 || *n > 100000) return Usage(err, "bad count " + CleanForLog(words[1]));
    count = *n;
  }
  for (const TScoreRow& row : store.Latest(int(count)))
    out << row.id << '\t' << Utc(row.time) << '\t' << CleanForLog(row.address) << '\t' << row.score << '\t'
        << CleanForLog(row.name) << '\t' << CleanForLog(row.add) << '\n';
  return 0;
}

int Delete(IScoreStore& store, const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  if (words.size() < 2) return Usage(err, "delete needs the ids of the entries (see list)");
  std::vector<std::int64_t> ids;
  // All ids are parsed before anything is deleted, so one bad id deletes nothing.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto id = Number(words[i]);
    if (!id) return Usage(err, "bad id " + CleanForLog(words[i]));
    ids.push_back(*id);
  }
  const int deleted = store.Delete(ids);
  out << "deleted " << deleted << " of " << ids.size() << " entries\n";
  // Status 1 only when none of the ids matched; a partial match still counts as done.
  return deleted > 0 ? 0 : 1;
}

int Block(IScoreStore& store, const std::vector<std::string>& words, std::int64_t now, std::ostream& out,
          std::ostream& err) {
  // The caller sends only "block" or "unblock" here, so every other word is treated as unblock.
  const bool block = words[0] == "block";
  if (words.size() != 3) return Usage(err, words[0] + " takes name or address and a value");
  const auto kind = Kind(words[1]);
  if (!kind) return Usage(err, words[0] + ": say name or address, not " + CleanForLog(words[1]));
  const std::string& value = words[2];
  // A value that CleanForLog would shorten or alter is refused. What gets blocked is then exactly
  // what list and blocks print.
  if (value.empty() || value.size() > 64 || CleanForLog(value, 64) != value)
    return Usage(err, "a name or address is 1 to 64 plain characters");
  // changed is false when the block already exists (for block) or is absent (for unblock), which
  // gives status 1.
  const bool changed = block ? store.Block(*kind, value, now) : store.Unblock(*kind, value);
  out << words[1] << ' ' << value << (block ? (changed ? " blocked\n" : " was blocked already\n")
                                            : (changed ? " unblocked\n" : " was not blocked\n"));
  return changed ? 0 : 1;
}

int Blocks(IScoreStore& store, std::ostream& out) {
  for (const TBlock& block : store.Blocks())
    out << (block.kind == TBlockKind::Name ? "name" : "address") << '\t' << CleanForLog(block.value) << '\t'
        << Utc(block.since) << '\n';
  return 0;
}

}  // namespace

int RunAdminOnStore(IScoreStore& store, const std::vector<std::string>& words, std::int64_t now, std::ostream& out,
                    std::ostream& err) {
  // Store errors from any helper are caught below and give status 1. A command that matches
  // nothing, or "blocks" followed by extra words, falls through to the unknown-command usage.
  if (words.empty()) return Usage(err, "no command");
  const std::string& command = words[0];
  try {
    if (command == "list") return List(store, words, out, err);
    if (command == "delete") return Delete(store, words, out, err);
    if (command == "block" || command == "unblock") return Block(store, words, now, out, err);
    if (command == "blocks" && words.size() == 1) return Blocks(store, out);
  } catch (const TStoreError& e) {
    err << "tarnwick-scores admin: " << e.what() << "\n";
    return 1;
  }
  return Usage(err, "unknown command " + CleanForLog(command));
}

int RunAdminCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // Option pairs are read only at the front of the words, and a repeated option keeps its last
  // value. A "--db" with no value after it is read as the command and reported as unknown.
  std::string db = "tarnwick-scores.db", postgres;
  bool haveDb = false;
  std::size_t i = 0;
  for (; i + 1 < words.size() && (words[i] == "--db" || words[i] == "--postgres"); i += 2) {
    if (words[i] == "--db") db = words[i + 1], haveDb = true;
    else postgres = words[i + 1];
  }
  // Giving both options is a usage error even though the loop accepted both.
  if (haveDb && !postgres.empty()) return Usage(err, "--db and --postgres exclude each other");
  const std::vector<std::string> command(words.begin() + std::ptrdiff_t(i), words.end());
  if (command.empty()) return Usage(err, "no command");
  // An operator's typo must not create an empty table beside the real one.
  if (postgres.empty() && !std::filesystem::exists(db)) {
    err << "tarnwick-scores admin: no database " << CleanForLog(db) << "\n";
    return 1;
  }
  try {
    // The timestamp for a new block is taken once here, after the store has opened.
    auto store = postgres.empty() ? OpenSqliteStore(db) : OpenPostgresStore(postgres, TPostgresOptions{1});
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return RunAdminOnStore(*store, command, now, out, err);
  } catch (const TStoreError& e) {
    err << "tarnwick-scores admin: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tw::scores
