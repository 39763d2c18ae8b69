#pragma once
// The program's windows, created once at start-up in a fixed order and kept until the end.
#include <memory>
#include <string>

class TForm1;   // the record editor " Nouveau"
class TForm3;   // the main window
class TForm6;   // the record editor " Modifier"
class TForm9;   // the record viewer " Ouvrir"
class TForm10;  // the search dialog " Rechercher"

class TKavelorApplication {
public:
    // Sets the application title, places the shipped table from `shippedTableFolder` into the
    // data folder when the data folder holds no table (empty: nothing is placed), and creates every
    // window in the start-up order: the main window first (its creation opens the table), then the
    // record dialogs and the search dialog.
    // REQUIRES: a QApplication exists.
    explicit TKavelorApplication(const std::string& shippedTableFolder = {});
    ~TKavelorApplication();
    TKavelorApplication(const TKavelorApplication&) = delete;
    TKavelorApplication& operator=(const TKavelorApplication&) = delete;

    TForm3* Form3() const { return form3_.get(); }  // the main window
    TForm1* Form1() const { return form1_; }        // record editor " Nouveau"
    TForm6* Form6() const { return form6_; }        // record editor " Modifier"
    TForm9* Form9() const { return form9_; }        // record viewer " Ouvrir"
    TForm10* Form10() const { return form10_; }     // search dialog " Rechercher"

private:
    std::unique_ptr<TForm3> form3_;  // the main window; owns the dialogs (their parent)
    TForm1* form1_ = nullptr;        // record editor " Nouveau"
    TForm6* form6_ = nullptr;        // record editor " Modifier"
    TForm9* form9_ = nullptr;        // record viewer " Ouvrir"
    TForm10* form10_ = nullptr;      // search dialog " Rechercher"
};

// Program entry: the start-up sequence, then the message loop. Returns the exit status.
int RunKavelor(int argc, char** argv);
