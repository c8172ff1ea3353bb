#pragma once
// What the two back ends share of their SQL: keeping the best entry per name in a table written
// before that rule, and how a block's kind is spelled in the `blocks` table.
#include <string>
#include <string_view>

#include "server/ScoreStore.h"

namespace tw::scores::schema {

// Rows of scores that another row of the same name beats: a higher score, or an equal one
// submitted earlier (the lower id among equal times).
#define TW_SUPERSEDED_ROWS                                                                          \
  " FROM scores s WHERE EXISTS (SELECT 1 FROM scores b WHERE b.name = s.name AND (b.score > s.score" \
  " OR (b.score = s.score AND (b.submitted < s.submitted OR (b.submitted = s.submitted AND b.id < s.id)))))"

// Moves every row but the best of its name to scores_superseded; nothing is lost.
inline constexpr const char* kKeepBestPerName =
    "INSERT INTO scores_superseded(id, name, score, add_name, submitted, address)"
    " SELECT s.id, s.name, s.score, s.add_name, s.submitted, s.address" TW_SUPERSEDED_ROWS ";"
    "DELETE FROM scores WHERE id IN (SELECT s.id" TW_SUPERSEDED_ROWS ");";

#undef TW_SUPERSEDED_ROWS

inline std::string_view KindText(TBlockKind kind) { return kind == TBlockKind::Name ? "name" : "address"; }
inline TBlockKind KindOf(std::string_view text) { return text == "name" ? TBlockKind::Name : TBlockKind::Address; }

}  // namespace tw::scores::schema
