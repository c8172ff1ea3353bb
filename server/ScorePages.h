#pragma once
// The server's two HTML pages: the game's home page and the world table.
#include <string>
#include <string_view>
#include <vector>

#include "server/ScoreStore.h"

namespace tw::scores {

// Text made safe to stand in HTML: & < > " ' become entities.
std::string HtmlEscape(std::string_view text);

// The home page, linking to the world table.
std::string HomePage();

// The world table: the rows as given (best first), ranked from 1.
std::string TablePage(const std::vector<TScoreRow>& rows);

}  // namespace tw::scores
