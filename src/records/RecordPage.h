#pragma once
// The two-page layout shared by the record dialogs " Nouveau", " Modifier" and " Ouvrir": a
// picture, the buttons "Valider" and "Annuler", and a tab control with the pages " Sang" and
// " Urines", each with the seven labelled rows of a Reference record.
#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TDataSource;

namespace kavelor::ui {
class TDBEdit;
class TDBMemo;
class TDBComboBox;
enum class PictureId;
}  // namespace kavelor::ui

// The controls of one page, in tab order.
struct TRecordPage {
    QWidget* page = nullptr;
    kavelor::ui::TDBEdit* examen = nullptr;       // EXAMEN
    kavelor::ui::TDBEdit* equivalent = nullptr;   // EQUIVALENT
    kavelor::ui::TDBEdit* hommes = nullptr;       // HOMMES1 / HOMMES2
    kavelor::ui::TDBEdit* femmes = nullptr;       // FEMMES1 / FEMMES2
    kavelor::ui::TDBEdit* enfants = nullptr;      // ENFANTS1 / ENFANTS2
    kavelor::ui::TDBComboBox* origine = nullptr;  // ORIGINE (editors)
    kavelor::ui::TDBEdit* origineText = nullptr;  // ORIGINE (viewer: plain read-only text)
    kavelor::ui::TDBMemo* remarques = nullptr;    // REMARQUES
};

class TRecordDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 569;
    static constexpr int kClientHeight = 393;

    // Shows the dialog modally over its owner and returns when it closes.
    void ShowModal();
    // An editor closed by the window system (Escape, Alt+F4, the close box) with changes in its
    // record asks "Abandonner les modifications de la fiche ?" first and stays open on Non.
    void reject() override;

    QPushButton* Button1 = nullptr;  // "Valider"
    QPushButton* Button2 = nullptr;  // "Annuler"
    QTabWidget* PageControl1 = nullptr;
    std::array<TRecordPage, 2> Pages;  // Sang, Urines
    QLabel* Image1 = nullptr;

protected:
    // `viewer`: read-only fields, the Category as plain text, a close box.
    TRecordDialog(QWidget* owner, TDataSource* source, const QString& caption,
                  kavelor::ui::PictureId picture, bool viewer);

    // The EXAMEN field of the page active in the dialog.
    kavelor::ui::TDBEdit* ActiveExamen() const;
    // Gives it the focus, now and once the window system has activated the dialog.
    void FocusExamen();

    // The changes of the record pending in the data set, the text still held by a control
    // included.
    bool HoldsChanges();

    TDataSource* source_;    // the main window's data source
    bool byButton_ = false;  // the dialog is being closed by "Valider" or "Annuler"

private:
    bool editor_;  // an editor, not the viewer
};
