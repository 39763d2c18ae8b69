#pragma once
// Every report template of the program, made once at start-up, and the choice of the list report
// for a page of the main window.
#include <QString>

#include "reports/Templates.h"

class TDataSet;

namespace kavelor::reports {

class TReportTemplates {
public:
    // `dbf1` is the main window's dataset: the list and conversion reports print its view.
    explicit TReportTemplates(TDataSet* dbf1);
    TReportTemplates(const TReportTemplates&) = delete;
    TReportTemplates& operator=(const TReportTemplates&) = delete;

    TQuickReportImage QuickReportImage;      // dosage methods text
    TQuickReportImage3 QuickReportImage3;    // Hémostase, Immunologie, Médicaments
    TQuickReportImage5 QuickReportImage5;    // Vitamines
    TQuickReportImage1 QuickReportImage1;    // Biochimie, Cancérologie
    TQuickReportImage4 QuickReportImage4;    // Hormonologie
    TQuickReportImage2 QuickReportImage2;    // Hématologie
    TQuickReportImage6 QuickReportImage6;    // conversion factors
    TQuickReportImage7 QuickReportImage7;    // leucocyte antigens
    TQuickReportImage8 QuickReportImage8;    // autoimmune diseases
    TQuickReportImage9 QuickReportImage9;    // tumour markers
    TQuickReportImage10 QuickReportImage10;  // structure of the table
    TQuickReportImage11 QuickReportImage11;  // system sheet
    TQuickReportImage12 QuickReportImage12;  // medical references text
};

// The list report of the main window's page (0 to 7, Biochimie to Vitamines), its title already
// written into QRLabel1 for the templates shared by several Categories; nullptr for another page.
TListReport* PrepareListReport(TReportTemplates& reports, int page);

// The question asked before the structure sheet is printed.
inline constexpr const char* kAskPrintStructure = "Imprimer la structure du fichier Kavelor ?       ";
// The questions the annex windows ask before they print.
inline constexpr const char* kAskPrintTable = "Imprimer le contenu de la table ?                   ";
inline constexpr const char* kAskPrintText = "Imprimer le texte de cette fiche ?                 ";

}  // namespace kavelor::reports
