#pragma once
// " A propos" (TForm11): the about box. No title bar; the product, its makers, a line that fades
// through what the program is and what it is built on, the team's mail and web addresses. A right
// click anywhere on it closes it.
#include <QDialog>
#include <QStringList>

class QLabel;

namespace kavelor::ui {
class TGradientPanel;
class TLinkLabel;
class TTextFader;
}  // namespace kavelor::ui

// The team's addresses and the licence line, fixed when the program is built (see the README).
struct TAboutDetails {
    QString mail;     // "kavelor@example.org"
    QString website;  // "https://kavelor.example.org/"
    QString licence;  // the line naming the licence
};
TAboutDetails BuiltAboutDetails();

// The nine lines the fading line shows in turn.
QStringList AboutLines(const TAboutDetails& details);

class TForm11 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 392;
    static constexpr int kClientHeight = 220;

    explicit TForm11(QWidget* owner, const TAboutDetails& details = BuiltAboutDetails());

    kavelor::ui::TTextFader* TextFader1 = nullptr;
    kavelor::ui::TLinkLabel* MailLink = nullptr;  // the team's mail address
    kavelor::ui::TLinkLabel* WebLink = nullptr;   // the team's web site
    kavelor::ui::TGradientPanel* GradPan1 = nullptr;

    void PopupMenu1Popup();  // a right click: close the box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
