#pragma once
// What a data grid of the reference table exports: its columns and the cells of every record of
// its data set's view, and the grid text made of them.
//
// Grid text: Windows-1252 bytes, one title line (every column's title, hidden ones included),
// then one line per record of the view from its first record, the cells the columns' field texts
// as the data set gives them (empty when the data set has no field of the column's name); cells
// separated by one TAB, every line ending with CR LF; no quoting, no padding, no byte-order mark.
// A view with no record still gives one line of empty cells after the titles, since the walk
// tests for the end after each line.
#include <functional>
#include <string>
#include <vector>

#include "export/ExportMessages.h"

class TDataSet;
class TDataSource;

namespace kavelor::exports {

// One column of a grid as its exports see it.
struct TGridColumnText {
    std::string Title;      // title caption (1252)
    std::string FieldName;  // the field shown; names compare ignoring case
    int Width = 64;         // pixels at 96 dpi
};

// A grid's exported content: the columns, then one row of cells per record (1252 texts).
struct TGridTable {
    std::vector<TGridColumnText> Columns;
    std::vector<std::vector<std::string>> Rows;  // as many cells as columns
};

// The checks an export makes before it reads anything, in order: columns, data source, data
// set, open, records. Throws EGridError with the first failing one's message.
void CheckGridExport(const TGridResourceStrings& messages, size_t columnCount,
                     const TDataSource* source);

// Walks the data set from its first record to its end and returns the cells of each record; a
// view with no record gives one row of empty cells. `afterEachRecord` runs after each move (the
// window repaints there). REQUIRES: the data set is open. The data set is left at its end.
TGridTable ReadGridTable(TDataSet& dataSet, std::vector<TGridColumnText> columns,
                         const std::function<void()>& afterEachRecord = {});

// The grid text of the table.
std::string GridText(const TGridTable& table);

}  // namespace kavelor::exports
