// Memo files from outside: any bytes as the .dbt of a sound table whose records name blocks 1 to
// 24 and a few far beyond. Every memo is read, then in exclusive access one is rewritten in place
// and one appended: what a successful write stored must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "dbf/DbfFile.h"

using namespace kavelor::fuzz;

namespace {

constexpr int kRecords = 28;
TableImage table;  // records 1-24 name blocks 1-24; 25-28 blocks far off

int64_t BlockOfRecord(int n) {
    static const int64_t far[] = {1000000, 0x7FFFFFFF, 4294967295LL, 9999999999LL};
    return n <= 24 ? n : far[n - 25];
}

void ReadOnly(const std::string& path) {
    TDbfFile t;
    t.FileName = path;
    t.Mode = pfReadOnly;
    t.Open();
    ReadAllFields(t);
    if (auto* memo = dynamic_cast<TDbaseMemoFile*>(t.MemoFile()))
        for (int n = 1; n <= kRecords; ++n) memo->MemoSize(BlockOfRecord(n));
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    TDbfFile t;
    t.FileName = path;
    t.Mode = pfExclusiveOpen;
    t.Open();
    auto* memo = dynamic_cast<TDbaseMemoFile*>(t.MemoFile());
    if (!memo) return;
    // A text of the input's own bytes, long enough to need several blocks now and then.
    const size_t length = size % 1500;
    const std::string text =
        length ? std::string(reinterpret_cast<const char*>(data), length) : std::string(1, 'x');
    for (int64_t start : {int64_t(1), int64_t(0)}) {
        int64_t block = start;
        int64_t old = start ? memo->MemoSize(start) : 0;
        try {
            memo->WriteMemo(block, old < 0 ? 0 : old, text);
        } catch (const std::exception&) {
            continue;  // refused: nothing to read back
        }
        if (memo->WriteError()) continue;
        std::string back;
        memo->ReadMemo(block, back);
        if (back != text) std::abort();  // a memo reported written reads back otherwise
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    table = MakeReferenceTable("m", kRecords);
    // Point the memo fields at their blocks: REMARQUES is 10 digits at its offset.
    TDbfFile t;
    t.FileName = PathOf("m.dbf");
    t.Mode = pfExclusiveOpen;
    t.Open();
    const TDbfFieldDef& remarques = *t.FieldDefs().Find("REMARQUES");
    std::vector<uint8_t> record(static_cast<size_t>(t.RecordSize()));
    for (int n = 1; n <= kRecords; ++n) {
        t.LockRecord(n, record.data());
        t.SetMemoBlock(remarques, BlockOfRecord(n), record.data());
        t.UnlockRecord(n, record.data());
    }
    t.Close();
    table.dbf = ReadFile(PathOf("m.dbf"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = PathOf("m.dbf");
    WriteFile(path, table.dbf);
    WriteFile(PathOf("m.dbt"), data, size);
    try {
        ReadOnly(path);
    } catch (const std::exception&) {}
    try {
        Write(path, data, size);
    } catch (const std::exception&) {}
    return 0;
}
