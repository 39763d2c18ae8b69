#include "app/Application.h"

#include <QApplication>

#include "app/MainForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Pictures.h"
#include "records/EditForms.h"
#include "records/SearchForm.h"
#include "records/ViewForm.h"

TKavelorApplication::TKavelorApplication() {
    QApplication::setApplicationName(QString::fromLatin1(kavelor::ui::kApplicationTitle));
    QApplication::setWindowIcon(kavelor::ui::Picture(kavelor::ui::PictureId::Application));
    form3_ = std::make_unique<TForm3>();
    form1_ = new TForm1(form3_.get(), &form3_->DataSource1);
    form6_ = new TForm6(form3_.get(), &form3_->DataSource1);
    form9_ = new TForm9(form3_.get(), &form3_->DataSource1);
    form10_ = new TForm10(form3_.get(), &form3_->DataSource1);
    form3_->SetRecordDialogs(form1_, form6_, form9_, form10_);
}

TKavelorApplication::~TKavelorApplication() = default;

int RunKavelor(int argc, char** argv) {
    QApplication application(argc, argv);
    kavelor::ui::InstallFontSubstitutions();
    QApplication::setFont(kavelor::ui::DefaultWindowFont());
    TKavelorApplication windows;
    windows.Form3()->show();
    return application.exec();
}
