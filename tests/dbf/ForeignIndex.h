#pragma once
// Production index files laid out byte for byte as another dBase engine writes them, for the
// tests that read such files: leaves filled with keys-per-page keys, inner pages filled up to
// keys-per-page keys with the rightmost child's pointer in the slot after the last key (where
// only the pointer has room), the entries in whatever order the caller gives, and any language
// driver byte.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace kavelor::test {

inline void PutLE32At(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutLE16At(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// The bytes of an index file with one tag EXAMEN (key length 100, 9 keys per page) holding the
// (record number, key) entries in the order given; keys are padded with blanks to 100 bytes.
inline std::string ForeignIndexBytes(const std::vector<std::pair<int, std::string>>& entries,
                                     uint8_t driver) {
    constexpr size_t kPage = 1024, kBlock = 512, kEntry = 104, kKeys = 9;
    std::string file(4 * kBlock, '\0');
    // File header.
    file[0] = 2;
    file[1] = 124;
    file[2] = 12;
    file[3] = 21;
    const std::string name = "KAVELOR";
    file.replace(4, name.size(), name);
    PutLE16At(file, 20, 2);
    PutLE16At(file, 22, kPage);
    file[24] = 1;
    file[25] = 48;
    file[26] = 32;
    PutLE16At(file, 28, 1);
    file[31] = static_cast<char>(driver);
    file[44] = 124;
    file[45] = 12;
    file[46] = 21;
    file[529] = 1;
    // Tag table entry 0 at 544: the tag header at block 4.
    PutLE32At(file, 544, 4);
    file.replace(548, 6, "EXAMEN");
    file[544 + 15] = 0x10;
    file[544 + 19] = 2;
    file[544 + 20] = 'C';
    // Tag header at block 4, pages from block 6 on.
    file.append(kPage, '\0');
    uint32_t next = 6;
    auto newPage = [&] {
        file.append(kPage, '\0');
        uint32_t block = next;
        next += 2;
        return block;
    };
    auto at = [&](uint32_t block, size_t slot) { return block * kBlock + 8 + slot * kEntry; };
    auto padded = [](std::string key) {
        key.resize(100, ' ');
        return key;
    };
    // Leaves, then each level above, until one page is left: the root.
    std::vector<std::pair<uint32_t, std::string>> level;  // (page, highest key of its subtree)
    for (size_t i = 0; i < entries.size() || level.empty(); i += kKeys) {
        uint32_t page = newPage();
        size_t n = std::min(kKeys, entries.size() - std::min(i, entries.size()));
        PutLE32At(file, page * kBlock, static_cast<uint32_t>(n));
        for (size_t k = 0; k < n; ++k) {
            PutLE32At(file, at(page, k), static_cast<uint32_t>(entries[i + k].first));
            file.replace(at(page, k) + 4, 100, padded(entries[i + k].second));
        }
        level.emplace_back(page, n ? padded(entries[i + n - 1].second) : padded(""));
    }
    while (level.size() > 1) {
        std::vector<std::pair<uint32_t, std::string>> above;
        for (size_t i = 0; i < level.size(); i += kKeys + 1) {
            uint32_t page = newPage();
            size_t children = std::min(kKeys + 1, level.size() - i);
            PutLE32At(file, page * kBlock, static_cast<uint32_t>(children - 1));
            for (size_t k = 0; k < children; ++k) {
                PutLE32At(file, at(page, k), level[i + k].first);
                // The slot after the last of 9 keys holds its pointer alone.
                if (at(page, k) + kEntry <= (page * kBlock) + kPage)
                    file.replace(at(page, k) + 4, 100, level[i + k].second);
            }
            above.emplace_back(page, level[i + children - 1].second);
        }
        level = std::move(above);
    }
    // Tag header: root, block counter, flags, sizes, expression.
    const size_t tag = 4 * kBlock;
    PutLE32At(file, tag, level[0].first);
    PutLE32At(file, tag + 4, next - 6 + 4);
    file[tag + 8] = 0x10;
    file[tag + 9] = 'C';
    PutLE16At(file, tag + 12, 100);
    PutLE16At(file, tag + 14, kKeys);
    PutLE16At(file, tag + 18, kEntry);
    PutLE16At(file, tag + 20, 2);
    file.replace(tag + 24, 6, "EXAMEN");
    file[tag + 246] = 1;
    PutLE32At(file, 32, next);
    return file;
}

// Puts such an index beside the table and sets the table's production index flag.
inline void WriteForeignIndex(const std::string& tablePath,
                              const std::vector<std::pair<int, std::string>>& entries,
                              uint8_t driver) {
    std::string mdx = tablePath.substr(0, tablePath.size() - 4) + ".mdx";
    writeFile(mdx, ForeignIndexBytes(entries, driver));
    std::string table = readFile(tablePath);
    table[28] = 1;
    writeFile(tablePath, table);
}

}  // namespace kavelor::test
