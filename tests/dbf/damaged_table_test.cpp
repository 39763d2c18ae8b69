// Damaged and foreign table files: each gives a clear error (or the silent force-close of a
// header without lengths), never a crash, and nothing is written to them.
#include <gtest/gtest.h>

#include <functional>

#include "TableFixture.h"
#include "TempDir.h"
#include "dbf/DbfError.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

namespace {

// Patches the bytes of freshly made table files and checks how TDbfFile opens them: refused with a
// given message, opened with ForceClose set, or read as far as the file goes. A Damage pairs one
// patch with its expected outcome, and Put16 writes the two-byte header numbers. The table is made
// and closed first, its bytes are changed in memory and written back, and only then does another
// TDbfFile open it. The same bytes in memory show afterwards that a refused open wrote nothing.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    std::string_view message;  // the start of the error; empty: opens with the force-close flag
};

// Stores the low byte first: 60000 (0xEA60) goes in as 60 EA. Only values from 0 to 65535 fit, and
// b must already reach at + 1.
void Put16(std::string& b, size_t at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

TEST(DamagedTableTest, EachDamageGivesItsErrorAndLeavesTheFileAlone) {
    // A 32-byte header comes first and 32-byte field descriptors follow, so b[64] is the first
    // name byte of the second field, b[32 + 11] the type of the first and b[32 * 10 + 16] the
    // length of the tenth. Offset 8 holds the header length, offset 10 the record length.
    const Damage cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, kInvalidDbfFile},
        {"cut inside the first 32 bytes", [](std::string& b) { b.resize(10); }, kInvalidDbfFile},
        {"unknown version", [](std::string& b) { b[0] = 0x01; }, kInvalidDbfFile},
        {"header shorter than a descriptor", [](std::string& b) { Put16(b, 8, 20); },
         kInvalidDbfFile},
        {"header longer than the file", [](std::string& b) { Put16(b, 8, 60000); },
         kInvalidDbfFile},
        {"descriptor without name", [](std::string& b) { b[64] = 0; }, kInvalidDbfFile},
        {"unknown type letter", [](std::string& b) { b[32 + 11] = 'X'; }, kInvalidDbfFile},
        {"field beyond the record", [](std::string& b) { b[32 * 10 + 16] = char(200); },
         kInvalidDbfFile},
        {"record length shorter than its fields", [](std::string& b) { Put16(b, 10, 100); },
         kInvalidDbfFile},
        {"level 7 table", [](std::string& b) { b[0] = 0x04; },
         kLevel7NotSupported.substr(0, kLevel7NotSupported.find(':'))},
        {"no header length", [](std::string& b) { Put16(b, 8, 0); }, {}},
        {"no record length", [](std::string& b) { Put16(b, 10, 0); }, {}},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("t.dbf");
        CreateTable(path);
        {
            TDbfFile f;
            OpenTable(f, path);
            AppendRecords(f, 2);
        }
        std::string bytes = readFile(path);
        c.apply(bytes);
        writeFile(path, bytes);
        TDbfFile f;
        f.FileName = path;
        f.Mode = pfReadWriteOpen;
        if (!c.message.empty()) {
            try {
                f.Open();
                ADD_FAILURE() << "opened";
            } catch (const EDbfError& e) {
                // Searching backwards from position 0 can match only at the beginning, which makes
                // this a prefix test; the level 7 message is compared just up to its colon.
                EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            }
            EXPECT_FALSE(f.Active());
        } else {
            f.Open();
            EXPECT_TRUE(f.ForceClose());
            EXPECT_EQ(f.RecordCount(), 0);
            f.Close();
        }
        // In the cases that open, this comes after Close, so a header rewritten on closing would
        // show too.
        EXPECT_EQ(readFile(path), bytes);
    }
}

TEST(DamagedTableTest, ACountBelowTheFileIsCorrectedAFileCutShortOpensOnlyForReading) {
    // Three records appended, the last one then cut short: the file holds two whole records.
    for (uint32_t claimed : {0u, 1u, 2u, 3u, 1000000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(claimed);
        TempDir dir;
        std::string path = dir.file("t.dbf");
        CreateTable(path);
        {
            TDbfFile f;
            OpenTable(f, path);
            AppendRecords(f, 3);
        }
        std::string bytes = readFile(path);
        // The record count is four bytes at offset 4, lowest first: 1000000000 (0x3B9ACA00)
        // becomes 00 CA 9A 3B. The braces build the string from four chars, so zero bytes are
        // kept.
        bytes.replace(4, 4,
                      std::string{char(claimed), char(claimed >> 8), char(claimed >> 16),
                                  char(claimed >> 24)});
        bytes.resize(bytes.size() - 700);  // the last record is cut short
        writeFile(path, bytes);
        // Two whole records remain, so a claim of 3 or more means losses; 0, 1 and 2 go on below,
        // where 2 already agrees with the file.
        if (claimed > 2) {
            // Records were lost: a writing open refuses the table and writes nothing; a read-only
            // open reads the two records the file holds.
            for (TPagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
                TDbfFile f;
                try {
                    OpenTable(f, path, mode);
                    ADD_FAILURE() << "opened";
                } catch (const EDbfTableShort& e) {
                    EXPECT_EQ(std::string(e.what()),
                              FormatMessage(kTableShorterThanHeader,
                                            {path, "2", std::to_string(claimed)}));
                }
                EXPECT_EQ(readFile(path), bytes);
            }
            TDbfFile f;
            OpenTable(f, path, pfReadOnly);
            EXPECT_EQ(f.RecordCount(), 2);
            // Taken in 64 bits, because a claim of 0xFFFFFFFF leaves 4294967293 missing, more than
            // a 32-bit int holds.
            EXPECT_EQ(f.MissingRecords(), int64_t(claimed) - 2);
            EXPECT_EQ(ExamenOf(f, 2), "E2");
            f.Close();
            EXPECT_EQ(readFile(path), bytes);
            continue;
        }
        // The file holds more records than its header counts: the count is corrected.
        TDbfFile f;
        OpenTable(f, path);
        EXPECT_EQ(f.MissingRecords(), 0);
        EXPECT_EQ(f.RecordCount(), 2);
        EXPECT_EQ(f.HeaderRecordCount(), 2u);
        EXPECT_EQ(ExamenOf(f, 2), "E2");
        std::vector<uint8_t> rec(kRecordSize);
        // The rest of the cut record yields fewer bytes than a record and is not counted, so the
        // next Insert takes number 3.
        EXPECT_LT(f.ReadRecord(3, rec.data()), kRecordSize);
        f.InitRecord(rec.data());
        EXPECT_EQ(f.Insert(rec.data()), 3);  // the cut record is overwritten, not followed
        f.Close();
        EXPECT_EQ(U32At(readFile(path), 4), 3u);
    }
}

TEST(DamagedTableTest, MissingTableIsTheFileNotFoundError) {
    TempDir dir;
    std::string path = dir.file("absent.dbf");
    TDbfFile f;
    f.FileName = path;
    f.Mode = pfReadWriteOpen;
    try {
        f.Open();
        FAIL();
    } catch (const EFileNotFound& e) {
        EXPECT_EQ(std::string(e.what()), FormatMessage(kFileNotFound, {path}));
    }
}

TEST(DamagedTableTest, TextFieldsLongerThan255KeepTheFieldsBehindThemInPlace) {
    TempDir dir;
    std::string path = dir.file("t.dbf");
    TDbfFieldDefs fields;
    for (const char* name : {"A", "B"}) {
        TDbfFieldDef d;
        d.FieldName = name;
        d.FieldType = TFieldType::ftString;
        d.Size = 100;
        fields.Add(d);
    }
    CreateTable(path, TXBaseVersion::xBaseIV, fields);
    std::string bytes = readFile(path);
    bytes[32 + 17] = 1;     // A: 100 + 256 = 356 bytes, as some writers store wide text fields
    Put16(bytes, 10, 457);  // record length 1 + 356 + 100
    std::string record = " " + std::string(356, 'a') + "b" + std::string(99, ' ');
    // The last byte of the empty table makes way, so that record 1 starts right behind the header.
    bytes.resize(bytes.size() - 1);
    bytes += record;
    writeFile(path, bytes);
    TDbfFile f;
    OpenTable(f, path);
    EXPECT_EQ(f.FieldDefs()[0].Size, 255);
    // B starts at 1 + 356, after the deletion mark and the whole of A. An offset summed from the
    // capped Size would be 1 + 255 = 256, among the a's.
    EXPECT_EQ(f.FieldDefs()[1].Offset, 357);
    std::vector<uint8_t> rec(457);
    f.ReadRecord(1, rec.data());
    std::string text;
    f.GetFieldText(f.FieldDefs()[1], rec.data(), text);
    EXPECT_EQ(text, "b");
}

}  // namespace
