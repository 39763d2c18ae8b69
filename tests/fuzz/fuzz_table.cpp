// Table files from outside: any bytes as a .dbf, opened for reading and walked field by field,
// then opened for writing: an append, an edit and a deletion. The engine must refuse what it
// cannot use with its error, never read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "FuzzSupport.h"
#include "dbf/DbfFile.h"

using namespace kavelor::fuzz;

namespace {

void ReadOnly(const std::string& path) {
    TDbfFile table;
    table.FileName = path;
    table.Mode = pfReadOnly;
    table.Open();
    if (table.ForceClose()) return;
    ReadAllFields(table);
}

void Write(const std::string& path) {
    TDbfFile table;
    table.FileName = path;
    table.Mode = pfExclusiveOpen;
    table.Open();
    if (table.ForceClose() || table.RecordSize() <= 0) return;
    std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
    table.InitRecord(record.data());
    for (const TDbfFieldDef& f : table.FieldDefs())
        if (f.NativeFieldType == 'C') table.SetFieldText(f, "FUZZ", record.data());
    const int n = table.Insert(record.data());
    table.LockRecord(n, record.data());
    table.UnlockRecord(n, record.data());
    if (table.RecordCount() >= 1) table.DeleteRecord(1);
    ReadAllFields(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = PathOf("t.dbf");
    WriteFile(path, data, size);
    std::error_code ignored;
    std::filesystem::remove(PathOf("t.dbt"), ignored);
    for (auto run : {ReadOnly, Write}) {
        try {
            run(path);
        } catch (const std::exception&) {
            // A refusal with the engine's message is the expected answer to a damaged file.
        }
    }
    return 0;
}
