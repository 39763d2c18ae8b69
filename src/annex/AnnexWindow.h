#pragma once
// What the annex windows share: a fixed window with the annex's picture at the top left (a click
// on it closes the window), four push buttons under it ("Copier", "Enregistrer", "Imprimer",
// "Fermer") and a framed panel on the right that holds the window's table or text.
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

#include "platform/ui/Pictures.h"

class QFrame;
class QLabel;
class QPushButton;

class TAnnexWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 632;
    static constexpr int kClientHeight = 446;
    static constexpr int kPanelWidth = 518;
    static constexpr int kPanelHeight = 418;

    // The print run of "Imprimer", once the question is answered yes: set by the program's
    // start-up when the window's report exists.
    void SetPrinter(std::function<void()> print) { print_ = std::move(print); }

protected:
    // A window of the given client size with its caption and picture.
    TAnnexWindow(QWidget* owner, const QString& caption, kavelor::ui::PictureId picture,
                 int width = kClientWidth, int height = kClientHeight);

    // The four buttons from the top: "Copier", "Enregistrer", "Imprimer", "Fermer".
    QPushButton* Button(int index) const { return buttons_[index]; }
    // The panel on the right, kPanelWidth x kPanelHeight, where the window puts its content.
    QFrame* Panel() const { return panel_; }
    // Runs the print run, when there is one, as a handler runs (a failure shows the error box).
    void Print();
    // Called when the picture is clicked.
    virtual void PictureClick() { close(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Image1 = nullptr;
    std::array<QPushButton*, 4> buttons_{};
    QFrame* panel_ = nullptr;
    std::function<void()> print_;
};
