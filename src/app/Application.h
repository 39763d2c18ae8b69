#pragma once
// The program's windows, created once at start-up in a fixed order and kept until the end.
#include <memory>
#include <string>

class TForm1;
class TForm3;
class TForm6;
class TForm9;
class TForm10;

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

    TForm3* Form3() const { return form3_.get(); }
    TForm1* Form1() const { return form1_; }
    TForm6* Form6() const { return form6_; }
    TForm9* Form9() const { return form9_; }
    TForm10* Form10() const { return form10_; }

private:
    std::unique_ptr<TForm3> form3_;  // owns the dialogs (their parent)
    TForm1* form1_ = nullptr;
    TForm6* form6_ = nullptr;
    TForm9* form9_ = nullptr;
    TForm10* form10_ = nullptr;
};

// Program entry: the start-up sequence, then the message loop. Returns the exit status.
int RunKavelor(int argc, char** argv);
