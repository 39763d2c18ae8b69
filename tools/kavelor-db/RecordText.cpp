#include "RecordText.h"

namespace kavelor::tools {

std::string EscapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool UnescapeValue(std::string_view text, std::string& value, std::string& error) {
    value.clear();
    value.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            value += c;
            continue;
        }
        if (i + 1 == text.size()) {
            error = "a backslash ends the value (write \\\\ for a backslash)";
            return false;
        }
        switch (char e = text[++i]) {
        case '\\': value += '\\'; break;
        case 't': value += '\t'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        default:
            error = std::string("unknown escape \\") + e + " (write \\\\ for a backslash)";
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> SplitLine(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string FormatLine(const std::vector<std::string>& values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line += '\t';
        line += EscapeValue(values[i]);
    }
    line += '\n';
    return line;
}

}  // namespace kavelor::tools
