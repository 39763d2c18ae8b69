/*
 * Concatenates the cells row by row into one string, copying their bytes unescaped; a row without
 * cells adds only its line end.
 */
#include "export/FixedTableText.h"

namespace kavelor::exports {

std::string FixedTableText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const std::vector<std::string>& row : rows) {
        for (const std::string& cell : row) {
            text += cell;
            text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace kavelor::exports
