#pragma once
// Tables with a production index for the index tests: the reference table opened with its tag
// EXAMEN, records appended by key, and the tag walked in key order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TableFixture.h"
#include "dbf/DbfError.h"
#include "dbf/IndexCheck.h"
#include "dbf/IndexFile.h"

namespace kavelor::test {

// A table file and its production index with the tag EXAMEN (made when missing).
struct IndexedTable {
    TDbfFile table;
    TIndexFile* index = nullptr;

    void Open(const std::string& path, TPagedFileMode mode = pfReadWriteOpen) {
        table.ProductionIndexOpener = OpenProductionIndex;
        OpenTable(table, path, mode);
        index = OpenIndex(table, "EXAMEN", "EXAMEN", ixExpression, false);
        index->SetIndexName("EXAMEN");
    }
    TIndexTag& Tag() { return *index->SelectedTag(); }

    int Append(const std::string& examen) {
        std::vector<uint8_t> rec(static_cast<size_t>(table.RecordSize()));
        table.InitRecord(rec.data());
        table.SetFieldText(*table.FieldDefs().Find("EXAMEN"), examen, rec.data());
        return table.Insert(rec.data());
    }
    void SetExamen(int n, const std::string& examen) {
        std::vector<uint8_t> rec(static_cast<size_t>(table.RecordSize()));
        table.LockRecord(n, rec.data());
        table.SetFieldText(*table.FieldDefs().Find("EXAMEN"), examen, rec.data());
        table.UnlockRecord(n, rec.data());
    }
    // The tag in key order through First and Next: (record number, key without trailing blanks).
    std::vector<std::pair<int, std::string>> Walk() {
        std::vector<std::pair<int, std::string>> out;
        index->First();
        while (index->Next())
            out.emplace_back(index->PhysicalRecNo(), KeyText(index->CurrentKey()));
        return out;
    }
    std::vector<int> WalkRecords() {
        std::vector<int> out;
        for (auto& e : Walk()) out.push_back(e.first);
        return out;
    }
    std::string KeyText(const uint8_t* key) {
        std::string s(reinterpret_cast<const char*>(key), static_cast<size_t>(index->KeyLength()));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// The start of the damaged-index message of `file`, up to what was found.
inline std::string DamagedIndexPrefix(const std::string& file) {
    const std::string_view pattern = kavelor::dbf::kIndexDamaged;
    return kavelor::dbf::FormatMessage(pattern.substr(0, pattern.rfind("%s")), {file});
}

// A key of the tag EXAMEN: the text padded with blanks to 100 bytes.
inline std::string Key100(const std::string& text) {
    std::string k = text;
    k.resize(100, ' ');
    return k;
}
inline const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

inline uint16_t U16At(const std::string& bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

}  // namespace kavelor::test
