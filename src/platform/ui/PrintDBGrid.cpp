#include "platform/ui/PrintDBGrid.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include "platform/db/DataSource.h"
#include "platform/ui/AnsiText.h"

namespace kavelor::ui {

TPrintDBGrid::TPrintDBGrid(QWidget* parent) : TDBGrid(parent) {}

void TPrintDBGrid::CheckCanExport() const {
    if (Columns().empty()) throw EGridError(ResourceStrings.Exception_NoGridColumns);
    if (!DataSource()) throw EGridError(ResourceStrings.Exception_MissingDataSourceProperty);
    TDataSet* dataSet = DataSet();
    if (!dataSet) throw EGridError(ResourceStrings.Exception_MissingDatasetProperty);
    if (!dataSet->Active()) throw EGridError(ResourceStrings.Exception_DatasetInactive);
    if (dataSet->RecordCount() == 0) throw EGridError(ResourceStrings.Exception_NoGridRows);
}

std::string TPrintDBGrid::BuildGridText() {
    TDataSet& dataSet = *DataSet();
    const std::vector<TColumn>& columns = Columns();
    std::string text;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) text += '\t';
        text += fromQString(columns[i].Title);
    }
    text += "\r\n";
    std::vector<TField*> fields;
    for (const TColumn& c : columns) fields.push_back(dataSet.FindField(c.FieldName));
    std::string cell;
    dataSet.First();
    do {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) text += '\t';
            if (fields[i] && fields[i]->GetText(cell)) text += cell;
        }
        text += "\r\n";
        dataSet.Next();
        // The window repaints and the grid follows the walk. User input waits: a command run
        // from inside the walk (closing the window, deleting a record) would pull the data set
        // from under it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (!dataSet.Eof());
    return text;
}

void TPrintDBGrid::SaveGridToFile(const QString& fileName) {
    CheckCanExport();
    TDataSet& dataSet = *DataSet();
    const TBookmark start = dataSet.GetBookmark();
    try {
        const std::string text = BuildGridText();
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EGridError({});
        if (file.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size()) ||
            !file.flush())
            throw EGridError({});
        file.close();
    } catch (const std::exception&) {
        throw EGridError(ResourceStrings.Exception_SaveException);
    }
    dataSet.GotoBookmark(start);
}

void TPrintDBGrid::CopyGridToClipboard() {
    CheckCanExport();
    TDataSet& dataSet = *DataSet();
    const TBookmark start = dataSet.GetBookmark();
    try {
        const std::string text = BuildGridText();
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(toQString(text), QClipboard::Clipboard);
    } catch (const std::exception&) {
        throw EGridError(ResourceStrings.Exception_CopyException);
    }
    dataSet.GotoBookmark(start);
}

}  // namespace kavelor::ui
