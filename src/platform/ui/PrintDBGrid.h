#pragma once
// The data grid of the reference table with its two export operations: the grid text written to
// a file or put on the clipboard.
//
// Grid text: Windows-1252 bytes, one title line (every column's title, hidden ones included),
// then one line per record of the data set's view from its first record, the cells the columns'
// field texts as the data set gives them (empty when the data set has no field of the column's
// name); cells separated by one TAB, every line ending with CR LF; no quoting, no padding, no
// byte-order mark. A view with no record still gives one line of empty cells after the titles,
// since the walk tests for the end after each line.
#include <QString>

#include <stdexcept>
#include <string>

#include "platform/ui/DBGrid.h"

namespace kavelor::ui {

// A failure of a grid export, with the grid message the user reads.
class EGridError : public std::runtime_error {
public:
    explicit EGridError(const std::string& message) : std::runtime_error(message) {}
};

// The grid's messages; every grid of the program uses these texts.
struct TGridResourceStrings {
    std::string Exception_NoGridColumns = "No columns defined.";
    std::string Exception_MissingDataSourceProperty = "Missing DataSource property.";
    std::string Exception_MissingDatasetProperty = "Missing DataSource.Dataset property.";
    std::string Exception_DatasetInactive = "DataSource.Dataset is inactive.";
    std::string Exception_NoGridRows = "Grid contains no rows to print.";
    std::string Exception_SaveException = "Exception occured while saving grid to file.";
    std::string Exception_CopyException = "Exception occured while copying grid to clipboard.";
};

class TPrintDBGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TPrintDBGrid(QWidget* parent = nullptr);

    // Writes the grid text to the file, created or replaced. The current record is the same
    // afterwards. Throws EGridError with a grid message: a failed check (nothing written, nothing
    // moved), or any failure while the text is built or written (the current record then stays
    // where the walk stopped).
    void SaveGridToFile(const QString& fileName);
    // Puts the grid text on the clipboard as plain text; fails as SaveGridToFile does.
    void CopyGridToClipboard();

    TGridResourceStrings ResourceStrings;

private:
    void CheckCanExport() const;     // the checks, in order; throws the first that fails
    std::string BuildGridText();     // walks the view from its first record
};

}  // namespace kavelor::ui
