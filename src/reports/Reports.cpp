#include "reports/Reports.h"

namespace kavelor::reports {

TReportTemplates::TReportTemplates(TDataSet* dbf1)
    : QuickReportImage3(dbf1),
      QuickReportImage5(dbf1),
      QuickReportImage1(dbf1),
      QuickReportImage4(dbf1),
      QuickReportImage2(dbf1),
      QuickReportImage6(dbf1) {}

TListReport* PrepareListReport(TReportTemplates& reports, int page) {
    struct Entry {
        TListReport* report;
        const char* title;
    };
    const Entry pages[8] = {
        {&reports.QuickReportImage1, "Dosages biochimiques"},     // Biochimie
        {&reports.QuickReportImage1, "Dosages cancérologiques"},  // Cancérologie
        {&reports.QuickReportImage2, nullptr},                    // Hématologie
        {&reports.QuickReportImage3, "Examens de l' hémostase"},  // Hémostase
        {&reports.QuickReportImage4, nullptr},                    // Hormonologie
        {&reports.QuickReportImage3, "Dosages immunologiques"},   // Immunologie
        {&reports.QuickReportImage3, "Dosages des médicaments"},  // Médicaments
        {&reports.QuickReportImage5, nullptr},                    // Vitamines
    };
    if (page < 0 || page >= 8) return nullptr;
    if (pages[page].title) pages[page].report->QRLabel1->SetCaption(QString::fromUtf8(pages[page].title));
    return pages[page].report;
}

}  // namespace kavelor::reports
