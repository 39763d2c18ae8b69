#pragma once
// The fixed-table text of a grid of text cells (the annex reference tables): Windows-1252 bytes,
// one line per row from row 0 (the fixed title row) to the last, empty rows included; each cell
// followed by one TAB (so every line ends with a TAB), each line ending with CR LF.
#include <string>
#include <vector>

namespace kavelor::exports {

// REQUIRES: every row holds the grid's column count of cells.
std::string FixedTableText(const std::vector<std::vector<std::string>>& rows);

}  // namespace kavelor::exports
