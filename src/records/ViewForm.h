#pragma once
// " Ouvrir" (TForm9): the current record in full, read-only. It changes nothing in the data set.
#include "records/RecordPage.h"

class TForm9 : public TRecordDialog {
    Q_OBJECT
public:
    TForm9(QWidget* owner, TDataSource* source);

    void Button1Click();  // "Valider" or a click on the picture: close
    void Button2Click();  // "Annuler": close

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
