#pragma once
// The three fixed reference tables: " Antigènes leucocytaires" (TForm8), " Maladies autoimmunes"
// (TForm4) and " Marqueurs tumoraux" (TForm7). Each shows its table in a string grid filled at
// creation, and copies, saves and prints it row by row.
#include <QString>

#include "annex/AnnexWindow.h"
#include "annex/FixedTables.h"

namespace kavelor::ui {
class TStringAlignGrid;
}

class TFixedTableForm : public TAnnexWindow {
    Q_OBJECT
public:
    kavelor::ui::TStringAlignGrid* StringGrid1 = nullptr;

    // The row the report asks for next: fills the two detail texts with the cells of the row
    // counter's row and answers true, or, past the last row, sets the counter back to 0 and
    // answers false.
    bool FeedReportRow(QString& qrLabel2, QString& qrLabel5);
    int RowCounter() const { return rowCounter_; }
    // The file "Enregistrer" writes: the table's name in the data folder.
    QString SaveFileName() const;

    void Button1Click();  // "Copier"
    void Button2Click();  // "Enregistrer"
    void Button3Click();  // "Imprimer": the rows from 1 to the report
    void Button4Click();  // "Fermer"

protected:
    TFixedTableForm(QWidget* owner, const kavelor::annex::TFixedTable& table,
                    kavelor::ui::PictureId picture, int width, int height);

private:
    void FormCreate();  // fills the grid

    const kavelor::annex::TFixedTable& table_;
    int rowCounter_ = 0;  // the next grid row for the report
};

// " Antigènes leucocytaires": leucocyte antigens associated with diseases.
class TForm8 : public TFixedTableForm {
    Q_OBJECT
public:
    explicit TForm8(QWidget* owner);
};

// " Maladies autoimmunes": autoimmune diseases with their target antigens.
class TForm4 : public TFixedTableForm {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner);
};

// " Marqueurs tumoraux": tumour markers by organ.
class TForm7 : public TFixedTableForm {
    Q_OBJECT
public:
    explicit TForm7(QWidget* owner);
};
