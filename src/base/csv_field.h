// One field of a CSV line, as the tool writes it in every CSV file (sampled values, backup
// summaries). Plain C++.
#pragma once

#include <string>
#include <string_view>

// A CSV field: quoted, with quotes doubled, when it holds a comma, a quote or a line break, has
// blanks at either end, or starts with '#'; anything else as it is.
std::string csv_field(std::string_view text);
