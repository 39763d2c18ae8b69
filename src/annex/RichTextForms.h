#pragma once
// The two text annexes: " Méthodes de dosage" (TForm5), the laboratory's dosage methods, and
// " Références médicales " (TForm12), the examinations not to prescribe, by theme. Each shows its
// lines read-only and copies, saves (an RTF document) and prints the whole text.
#include <QStringList>

#include <functional>
#include <string>

#include "annex/AnnexWindow.h"

class QTextEdit;

// The lines of a text annex, as shipped with the program (`name`: "dosage-methods" or
// "medical-references").
QStringList AnnexLines(const char* name);

class TRichTextForm : public TAnnexWindow {
    Q_OBJECT
public:
    QTextEdit* RichEdit1 = nullptr;

    const QStringList& Lines() const { return lines_; }
    QString SaveFileName() const;     // the document "Enregistrer" writes, in the data folder
    std::string RtfDocument() const;  // the lines as an RTF document, one paragraph each
    // The print run of "Imprimer": gets the window's lines for the report's rich-text area.
    void SetTextPrinter(std::function<void(const QStringList&)> print) {
        printText_ = std::move(print);
    }

    void Button1Click();  // "Copier": the whole text, as rich text and as plain text
    void Button2Click();  // "Enregistrer": the RTF document
    void Button3Click();  // "Imprimer"
    void Button4Click();  // "Fermer"

protected:
    TRichTextForm(QWidget* owner, const QString& caption, kavelor::ui::PictureId picture,
                  QStringList lines, const char* fileName);

private:
    QStringList lines_;
    const char* fileName_;
    std::function<void(const QStringList&)> printText_;
};

// " Méthodes de dosage": 65 methods in ten groups.
class TForm5 : public TRichTextForm {
    Q_OBJECT
public:
    explicit TForm5(QWidget* owner);
};

// " Références médicales ": twelve themes of examinations not to prescribe.
class TForm12 : public TRichTextForm {
    Q_OBJECT
public:
    explicit TForm12(QWidget* owner);
};
