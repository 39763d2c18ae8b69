#pragma once
// The HTML page of the main window's view: every field of every record of the data source's
// view, in the data set's field order, in one table. Windows-1252 bytes, CR LF after every line,
// no byte-order mark, no character-set declaration (browsers read such a page as Windows-1252):
//
//   <HTML>
//   <BODY bgcolor="#FFFFFF">                               Colorfond
//   <p><font size="5">Liste des examens</font></p>        Titre
//   <table border="1" bgcolor="#FF8000">                   Colortableau
//   <tr>                                                   for each record:
//   <td><font size="2" face="System">text</font></td>      one line per field; empty: &nbsp;
//   </tr>
//   </table>
//   </HTML>
//
// Field texts are escaped: "&", "<" and ">" become "&amp;", "&lt;" and "&gt;", so a field holding
// markup shows as text in the browser. A memo's line breaks stay as they are, so its cell spans
// several lines of the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "export/GridText.h"

class TDataSource;

namespace kavelor::exports {

// A window-system colour: 0x00BBGGRR, or a system colour (0x80000000 | the system colour's index),
// which stands for the colour the system gives that element.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clBtnFace = 0x8000000F;

// The RGB value a colour stands for (system colours: the standard Windows scheme), 0x00BBGGRR.
TColor ColorToRGB(TColor color);

// A font as the window system describes it.
struct TFont {
    std::string Name = "MS Sans Serif";  // 1252
    int Height = 11;                     // pixels, at PixelsPerInch
    int PixelsPerInch = 96;
    TColor Color = clWindowText;
    // The size in points: pixels x 72 / pixels per inch, rounded to the nearest point.
    int Size() const { return (Height * 72 * 2 + PixelsPerInch) / (PixelsPerInch * 2); }
};

// "&", "<", ">" as character references; everything else as it is.
std::string HtmlText(std::string_view ansi);

class TTblToHtml {
public:
    std::string Titre;                  // title above the table (1252)
    std::string Filename;               // the file written (UTF-8 name, the platform's)
    TDataSource* DataSource = nullptr;  // the records: the data set's view
    bool EnteteColonne = false;         // a first row of the field names
    TColor Colorfond = clWhite;         // page background
    TColor Colortableau = clWhite;      // table background
    TFont FontTableau;                  // cells

    // Writes the page for the data set's view to Filename, created or replaced; a failure leaves
    // any earlier file of that name as it was. The data set is left at its end (after the last
    // record). REQUIRES: a data source with an open data set. Throws EInOutError.
    void ExportHtml();
    // The page ExportHtml writes; walks the data set the same way.
    std::string PageText();

    // "#RRGGBB", upper-case hexadecimal digits, of the colour's RGB value.
    static std::string ColorToHtml(TColor color);
};

// The grid's table as an HTML fragment (its titles as a header row, cells escaped, a memo's line
// breaks as <br>): the HTML form of a grid on the clipboard. 1252 bytes.
std::string GridHtml(const TGridTable& table);

}  // namespace kavelor::exports
