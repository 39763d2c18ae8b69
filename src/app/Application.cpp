#include "app/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <string_view>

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

namespace {

// The application as the window system runs it: a failure that no command handled ends the
// event it came with and is shown in the application error box; the program goes on.
class TKavelorQApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            kavelor::ui::TDialogs::ShowApplicationError(std::string_view(e.what()));
        } catch (...) {
            kavelor::ui::TDialogs::ShowApplicationError(QStringLiteral("Erreur inconnue"));
        }
        return false;
    }
};

}  // namespace

int RunKavelor(int argc, char** argv) {
    TKavelorQApplication application(argc, argv);
    // The window system's own texts (standard buttons, the folder dialog, edit menus) in French.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    kavelor::ui::InstallFontSubstitutions();
    QApplication::setFont(kavelor::ui::DefaultWindowFont());
    TKavelorApplication windows;
    windows.Form3()->show();
    return application.exec();
}
