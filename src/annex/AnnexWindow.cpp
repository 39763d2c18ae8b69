#include "annex/AnnexWindow.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Window.h"

using namespace kavelor;

TAnnexWindow::TAnnexWindow(QWidget* owner, const QString& caption, ui::PictureId picture, int width,
                           int height)
    : QDialog(owner) {
    ui::MakeFixedWindow(this, width, height, ui::TBorderIcons::SystemMenu);
    setWindowTitle(caption);
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(29, 16, 48, 48);
    Image1->setPixmap(ui::PicturePixmap(picture, QSize(48, 48), devicePixelRatioF()));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    const char* captions[] = {"Copier", "Enregistrer", "Imprimer", "Fermer"};
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        buttons_[i]->setGeometry(12, 80 + i * 32, 81, 25);
    }

    panel_ = new QFrame(this);
    panel_->setObjectName("Panel1");
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A window grown downwards keeps its panel where the others have it.
    panel_->setGeometry(width - kPanelWidth - 8, (std::min(height, kClientHeight) - kPanelHeight) / 2, kPanelWidth,
                        kPanelHeight);
    ui::CenterOnScreen(this);
}

void TAnnexWindow::Print() {
    if (print_) ui::RunGuarded(print_, this);
}

bool TAnnexWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        PictureClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
