#include "platform/ui/StringAlignGrid.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>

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
    std::string text;
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            text += fromQString(Cell(c, r));
            text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

void TStringAlignGrid::SaveCellsToFile(const QString& fileName) const {
    const std::string text = CellsText();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString fullName = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
        throw EFCreateError("Impossible de cr\xE9" "er le fichier " + fromQString(fullName));
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
}

void TStringAlignGrid::CopyCellsToClipboard() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(toQString(CellsText()), QClipboard::Clipboard);
}

}  // namespace kavelor::ui
