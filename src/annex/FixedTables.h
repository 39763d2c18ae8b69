#pragma once
// The three two-column reference tables the annex windows show: leucocyte (HLA) antigens
// associated with diseases, autoimmune diseases with their target antigens, tumour markers by
// organ. Texts are UTF-8, written exactly as the windows show them.
#include <array>
#include <vector>

namespace kavelor::annex {

struct TFixedRow {
    const char* first;   // column 0
    const char* second;  // column 1
};

struct TFixedTable {
    const char* caption;                 // the window's caption
    std::array<int, 2> widths;           // the grid's column widths, in pixels
    const std::vector<TFixedRow>& rows;  // row 0 is the title row; later grid rows are empty
    const char* fileName;                // the file "Enregistrer" writes, in the data folder
};

inline constexpr int kFixedTableRows = 29;  // every grid has 29 rows, empty ones at the end

const TFixedTable& HlaAntigensTable();         // TForm8
const TFixedTable& AutoimmuneDiseasesTable();  // TForm4
const TFixedTable& TumourMarkersTable();       // TForm7

}  // namespace kavelor::annex
