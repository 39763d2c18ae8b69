/*
 * Composes RTF as one growing string. The constructor writes the header and font, paragraphs and
 * tables are appended in call order, and the closing brace is added only when the text is asked
 * for, so a document can still grow afterwards. Cell, paragraph and font texts pass through the
 * escaping function, while control words are appended raw.
 */
#include "export/RtfWriter.h"

namespace kavelor::exports {

namespace {

constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch at 96 pixels per inch

// Every cell drawn with a thin single line on its four sides.
constexpr const char* kCellBorders = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\"
                                     "brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";

}  // namespace

// Rounds to whole points before doubling, so the result is always even: 13 pixels give (1872 + 96)
// / 192 = 10 points, hence 20.
int HalfPointsFromPixels(int pixels) { return 2 * ((pixels * 72 * 2 + 96) / (96 * 2)); }

std::string RtfText(std::string_view ansi) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(ansi.size());
    for (size_t i = 0; i < ansi.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up pass the range test below and index kHex within
        // bounds.
        const auto c = static_cast<unsigned char>(ansi[i]);
        switch (c) {
        case '\\':
        case '{':
        case '}':
            out += '\\';
            out += static_cast<char>(c);
            break;
        case '\t': out += "\\tab "; break;
        case '\r':
            if (i + 1 < ansi.size() && ansi[i + 1] == '\n') ++i;
            [[fallthrough]];
        case '\n': out += "\\line "; break;
        default:
            if (c < 0x20 || c >= 0x80) {
                out += "\\'";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

TRtfDocument::TRtfDocument(TRtfFont font) {
    body_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fcharset0 " +
            RtfText(font.Name) +
            ";}}\r\n"
            "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\r\n"
            "\\viewkind4\\uc1\\pard\\plain\\f0\\fs" +
            std::to_string(font.HalfPoints) + "\r\n";
}

void TRtfDocument::AddParagraph(std::string_view text) {
    body_ += RtfText(text);
    body_ += "\\par\r\n";
}

void TRtfDocument::AddTable(const std::vector<int>& columnWidths,
                            const std::vector<std::vector<std::string>>& rows, bool titleRow) {
    std::string cells;
    // \cellx takes a cell's right edge, not its width, so the widths accumulate: 64 and 100 pixels
    // give 960 and 2460.
    int right = 0;
    for (int width : columnWidths) {
        right += width * kTwipsPerPixel;
        cells += kCellBorders;
        cells += "\\cellx" + std::to_string(right);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const bool title = titleRow && r == 0;
        body_ += "\\trowd\\trgaph70\\trleft0";
        if (title) body_ += "\\trhdr";
        body_ += cells + "\r\n\\pard\\intbl";
        if (title) body_ += "\\b";
        // The space ends the preceding control word; without it a cell's first letters would be
        // read as part of \intbl, \b or \cell.
        for (const std::string& cell : rows[r]) body_ += " " + RtfText(cell) + "\\cell";
        if (title) body_ += "\\b0";
        body_ += "\\row\r\n";
    }
    body_ += "\\pard\r\n";
}

std::string RtfParagraphsDocument(const std::vector<std::string>& lines, const TRtfFont& font) {
    TRtfDocument document(font);
    for (const std::string& line : lines) document.AddParagraph(line);
    return document.Text();
}

}  // namespace kavelor::exports
