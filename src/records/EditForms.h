#pragma once
// The record editors: " Nouveau" (TForm1) fills a new record, " Modifier" (TForm6) changes the
// current one. Their controls are bound to the main window's data source: they edit the data
// set's pending record in place, and their buttons post or cancel it.
#include "records/RecordPage.h"

class TDataSet;

class TForm1 : public TRecordDialog {
    Q_OBJECT
public:
    TForm1(QWidget* owner, TDataSource* source);

    void FormActivate();  // each showing: a fresh insertion, the focus in EXAMEN
    void Button1Click();  // "Valider": post a named record, refresh, close
    void Button2Click();  // "Annuler": cancel, close

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;  // FormClose

private:
    TDataSet* DataSet() const;
};

class TForm6 : public TRecordDialog {
    Q_OBJECT
public:
    TForm6(QWidget* owner, TDataSource* source);

    void FormActivate();  // each showing: edit mode, the focus in EXAMEN
    void Button1Click();  // "Valider": post, close
    void Button2Click();  // "Annuler": cancel, close

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TDataSet* DataSet() const;
};
