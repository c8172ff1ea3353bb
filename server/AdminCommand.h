#pragma once
// The operator's commands, run as `tarnwick-scores admin ...` on the same database as the
// server (while it runs: both back ends take several users at once).
//
//   tarnwick-scores admin [--db FILE | --postgres URI] COMMAND
//     list [N]                       the N (20) latest entries: id, time (UTC), address, score, name, options name
//     delete ID...                   removes entries by id
//     block name|address VALUE       submissions under that name or from that address are
//                                    answered as stored and not stored
//     unblock name|address VALUE
//     blocks                         the blocks in force
// Exit status: 0 done, 1 nothing to do (no such entry or block) or a database error, 2 usage.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

namespace tw::scores {

// Runs a whole admin command line (the words after "admin"), opening the database it names.
int RunAdminCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// Runs COMMAND and its words on an open store at `now` (seconds since 1970).
int RunAdminOnStore(IScoreStore& store, const std::vector<std::string>& words, std::int64_t now, std::ostream& out,
                    std::ostream& err);

}  // namespace tw::scores
