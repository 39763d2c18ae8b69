#include "platform/ui/StringAlignGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>

#include "export/FixedTableText.h"
#include "platform/os/SaveFile.h"
#include "platform/ui/AnsiText.h"

namespace kavelor::ui {

TStringAlignGrid::TStringAlignGrid(int columns, int rows, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) SetCell(c, r, QString());
    if (rows > 1) setCurrentCell(1, 0);
}

void TStringAlignGrid::SetCell(int column, int row, const QString& text) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (row == 0) {
            // The fixed title row: drawn like a button face, never selected.
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setBackground(palette().brush(QPalette::Button));
        } else {
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        setItem(row, column, cell);
    }
    cell->setText(text);
}

QString TStringAlignGrid::Cell(int column, int row) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

std::string TStringAlignGrid::CellsText() const {
    std::vector<std::vector<std::string>> rows(static_cast<size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) rows[r].push_back(fromQString(Cell(c, r)));
    return exports::FixedTableText(rows);
}

void TStringAlignGrid::SaveCellsToFile(const QString& fileName) const {
    const std::string name = fileName.toStdString();
    if (os::SaveFile(name, CellsText()) != 0) throw EFCreateError(exports::CannotCreateFileText(name));
}

void TStringAlignGrid::CopyCellsToClipboard() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(toQString(CellsText()), QClipboard::Clipboard);
}

}  // namespace kavelor::ui
