#pragma once
// " Rechercher  " (TForm10): finds an examination by name while the user types. Each keystroke
// moves the main window's current record to the first name of the view at or after the text.
#include <QDialog>

class QLabel;
class QPushButton;
class TDataSource;

namespace kavelor::ui {
class TDBSearchEdit;
}

class TForm10 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 306;
    static constexpr int kClientHeight = 94;

    TForm10(QWidget* owner, TDataSource* source);

    // Shows the dialog modally, centred on the screen.
    void ShowModal();

    void Button1Click();  // "Valider": close
    void Button2Click();  // "Annuler": close (the record found stays current)

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    kavelor::ui::TDBSearchEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
