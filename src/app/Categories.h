#pragma once
// The Categories of the reference table: the values of ORIGINE that have a tab in the main
// window, with each tab's caption, grid columns, list report title and export file names.
#include <array>
#include <string>
#include <vector>

#include "dataset/ReferenceTable.h"

namespace kavelor::app {

// One column of a Category's grid.
struct TCategoryColumn {
    const char* field;  // field name of the Reference record
    const char* title;  // column title (Windows-1252 bytes)
    int width;          // pixels
};

struct TCategory {
    const char* value;                     // ORIGINE value (Windows-1252 bytes)
    const char* tabCaption;                // caption of the tab, trailing blanks included
    std::vector<TCategoryColumn> columns;  // grid columns, left to right
};

// The eight Categories with a tab, in tab order (page 1 to 8).
const std::array<TCategory, 8>& Categories();

// The ninth value, shown only by the conversion factors window, and the filter text that selects
// a Category (ORIGINE ='<value>'), from the reference table's schema.
using kavelor::reference::CategoryFilter;
using kavelor::reference::kConversionsCategory;

}  // namespace kavelor::app
