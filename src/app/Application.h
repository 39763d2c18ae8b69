#pragma once
// The program's windows, created once at start-up in a fixed order and kept until the end.
#include <QStringList>

#include <memory>
#include <string>

#include "app/MainForm.h"

class TForm1;         // the record editor " Nouveau"
class TForm3;         // the main window
class TForm6;         // the record editor " Modifier"
class TForm9;         // the record viewer " Ouvrir"
class TForm10;        // the search dialog " Rechercher"
class TForm11;        // the about box " A propos"
class TInternetForm;  // the links window " Internet"
class TSystemForm;    // the system sheet " Windows"
namespace kavelor::reports {
class TReportTemplates;  // every report template
}

class TKavelorApplication {
public:
    // Sets the application title, places the shipped table from `shippedTableFolder` into the
    // data folder when the data folder holds no table (empty: nothing is placed), and creates every
    // window in the start-up order: the main window first (its creation opens the table), then the
    // others, each noted in CreationOrder().
    // REQUIRES: a QApplication exists.
    explicit TKavelorApplication(const std::string& shippedTableFolder = {});
    ~TKavelorApplication();
    TKavelorApplication(const TKavelorApplication&) = delete;
    TKavelorApplication& operator=(const TKavelorApplication&) = delete;

    TForm3* Form3() const { return form3_.get(); }                 // the main window
    TForm1* Form1() const { return form1_; }                       // record editor " Nouveau"
    TForm6* Form6() const { return form6_; }                       // record editor " Modifier"
    TForm9* Form9() const { return form9_; }                       // record viewer " Ouvrir"
    TForm10* Form10() const { return form10_; }                    // search dialog " Rechercher"
    TForm11* Form11() const { return form11_; }                    // about box " A propos"
    TSystemForm* SystemForm() const { return systemForm_; }        // system sheet " Windows"
    TInternetForm* InternetForm() const { return internetForm_; }  // links window " Internet"
    const TAnnexWindows& Annexes() const { return annexes_; }      // the "Annexes" menu's windows
    kavelor::reports::TReportTemplates* Reports() const {
        return reports_.get();
    }  // the report templates

    // The class names of the windows and reports in the order they were created.
    const QStringList& CreationOrder() const { return created_; }

private:
    // Gives the annex windows' and the system sheet's "Imprimer" their report runs.
    void ConnectAnnexPrints();
    // Makes the report template of this class name and notes it in the creation order.
    void MakeReport(const char* className);
    // Creates a window owned by the main window and notes it in the creation order.
    template <class T, class... Args>
    T* Make(const char* className, Args&&... args);

    QStringList created_;
    std::unique_ptr<TForm3> form3_;      // the main window; owns the other windows (their parent)
    TForm1* form1_ = nullptr;            // record editor " Nouveau"
    TForm6* form6_ = nullptr;            // record editor " Modifier"
    TForm9* form9_ = nullptr;            // record viewer " Ouvrir"
    TForm10* form10_ = nullptr;          // search dialog " Rechercher"
    TForm11* form11_ = nullptr;          // about box " A propos"
    TSystemForm* systemForm_ = nullptr;  // system sheet " Windows"
    TInternetForm* internetForm_ = nullptr;                        // links window " Internet"
    TAnnexWindows annexes_;                                        // the "Annexes" menu's windows
    std::unique_ptr<kavelor::reports::TReportTemplates> reports_;  // over the main window's Dbf1
};

// The start-up sequence up to the message loop: the splash window shown and painted first, the
// windows created in order (see TKavelorApplication), the splash closed (it holds two seconds)
// and released, even when a window failed to be made. `log`, when given, receives what happened
// in order: "TSplashForm shown", the created windows, "TSplashForm closed".
std::unique_ptr<TKavelorApplication> StartKavelor(const std::string& shippedTableFolder,
                                                  QStringList* log = nullptr);

// Program entry: the start-up sequence, then the message loop. Returns the exit status.
int RunKavelor(int argc, char** argv);
