#pragma once
// Tables for the engine's tests: the reference field list, creation, opening and appending.
#include <cstdint>
#include <string>
#include <vector>

#include "dataset/ReferenceTable.h"
#include "dbf/DbfFile.h"

namespace kavelor::test {

using kavelor::reference::kHeaderSize;  // bytes of the reference table's header
using kavelor::reference::kRecordSize;  // bytes of a reference record

// The reference table's fields, from the program's own schema.
inline TDbfFieldDefs ReferenceFields() { return kavelor::reference::FieldDefs(); }

// Creates a closed table with these fields (the reference list by default).
inline void CreateTable(const std::string& path, TXBaseVersion version = TXBaseVersion::xBaseIV,
                        const TDbfFieldDefs& fields = ReferenceFields(),
                        uint8_t languageId = 0x03) {
    TDbfFile f;
    f.FileName = path;
    f.Mode = pfExclusiveCreate;
    f.SetDbfVersion(version);
    f.SetLanguageId(languageId);
    f.Open();
    f.FinishCreate(fields);
    f.Close();
}

inline void OpenTable(TDbfFile& f, const std::string& path, TPagedFileMode mode = pfReadWriteOpen) {
    f.FileName = path;
    f.Mode = mode;
    f.Open();
}

// Appends records whose EXAMEN is "E1", "E2", ... counting on from `first`.
inline void AppendRecords(TDbfFile& f, int count, int first = 1) {
    std::vector<uint8_t> rec(static_cast<size_t>(f.RecordSize()));
    for (int i = 0; i < count; ++i) {
        f.InitRecord(rec.data());
        f.SetFieldText(*f.FieldDefs().Find("EXAMEN"), "E" + std::to_string(first + i), rec.data());
        f.Insert(rec.data());
    }
}

inline std::string ExamenOf(TDbfFile& f, int n) {
    std::vector<uint8_t> rec(static_cast<size_t>(f.RecordSize()));
    f.ReadRecord(n, rec.data());
    std::string text;
    f.GetFieldText(*f.FieldDefs().Find("EXAMEN"), rec.data(), text);
    return text;
}

inline uint32_t U32At(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

}  // namespace kavelor::test
