#include "dbf/DbfFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "TableFixture.h"
#include "TempDir.h"
#include "dbf/DbfCursor.h"
#include "dbf/DbfError.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

namespace {

std::string TodayBytes() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return std::string{char(t.tm_year % 256), char(t.tm_mon + 1), char(t.tm_mday)};
}

struct TableFileTest : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    std::string memoPath = dir.file("Kavelor.dbt");

    std::string Bytes() { return readFile(path); }
    void Patch(size_t at, const std::string& bytes) {
        std::string b = Bytes();
        b.replace(at, bytes.size(), bytes);
        writeFile(path, b);
    }
};

TEST_F(TableFileTest, CreationWritesTheReferenceHeaderAndAnEmptyMemoFile) {
    CreateTable(path);
    std::string expected(354, '\0');
    expected[0] = char(0x8B);
    expected.replace(1, 3, TodayBytes());
    expected[8] = 0x61;
    expected[9] = 0x01;
    expected[10] = char(0xE7);
    expected[11] = 0x05;
    expected[29] = 0x03;
    int i = 1;
    for (const TDbfFieldDef& f : ReferenceFields()) {
        size_t at = 32 * i++;
        expected.replace(at, f.FieldName.size(), f.FieldName);
        expected[at + 11] = f.FieldType == TFieldType::ftMemo ? 'M' : 'C';
        expected[at + 16] = char(f.Size);
    }
    expected[352] = 0x0D;
    expected[353] = 0x1A;
    EXPECT_EQ(Bytes(), expected);

    std::string memo(512, '\0');
    memo[0] = 1;      // next free block
    memo[21] = 0x02;  // block length 512
    EXPECT_EQ(readFile(memoPath), memo);
}

TEST_F(TableFileTest, OpenSetsTheMemoBitTheDateAndTheCountedRecords) {
    struct Case {
        uint8_t version;
        uint8_t expected;
    };
    for (Case c : {Case{0x03, 0x83}, Case{0x8B, 0x8B}}) {
        CreateTable(path);
        {
            TDbfFile f;
            OpenTable(f, path);
            AppendRecords(f, 3);
        }
        Patch(0, std::string{char(c.version), 99, 1, 1, 1, 0, 0, 0});  // 1999-01-01, count 1
        {
            TDbfFile f;
            OpenTable(f, path);
            EXPECT_EQ(f.RecordCount(), 3);
        }
        std::string b = Bytes();
        EXPECT_EQ(uint8_t(b[0]), c.expected) << int(c.version);
        EXPECT_EQ(b.substr(1, 3), TodayBytes());
        EXPECT_EQ(U32At(b, 4), 3u);
        EXPECT_EQ(b.size(), kHeaderSize + 3u * kRecordSize + 1);
        EXPECT_EQ(b.back(), '\x1A');
    }
}

TEST_F(TableFileTest, TableWithoutMemoFieldLosesTheMemoBit) {
    TDbfFieldDefs fields;
    TDbfFieldDef d;
    d.FieldName = "name";
    d.FieldType = TFieldType::ftString;
    d.Size = 20;
    fields.Add(d);
    CreateTable(path, TXBaseVersion::xBaseIV, fields);
    EXPECT_EQ(uint8_t(Bytes()[0]), 0x03);
    Patch(0, "\x83");
    TDbfFile f;
    OpenTable(f, path);
    EXPECT_EQ(f.FieldDefs()[0].FieldName, "NAME");
    EXPECT_EQ(f.MemoFile(), nullptr);
    EXPECT_EQ(uint8_t(Bytes()[0]), 0x03);
}

TEST_F(TableFileTest, LanguageDriverZeroOpensAsLevel3WithALevel3Memo) {
    CreateTable(path);
    Patch(29, std::string(1, '\0'));
    TDbfFile f;
    OpenTable(f, path);
    EXPECT_EQ(f.TableLevel(), 3);
    EXPECT_EQ(f.FileCodePage(), 0);
    EXPECT_EQ(f.UseCodePage(), 1252);
    int64_t block = 0;
    f.MemoFile()->WriteMemo(block, 0, "abc");
    EXPECT_EQ(block, 1);
    std::string memo = readFile(memoPath);
    ASSERT_EQ(memo.size(), 1024u);
    EXPECT_EQ(memo.substr(512, 5), "abc\x1A\x1A");
    EXPECT_EQ(memo.substr(517), std::string(507, ' '));
    EXPECT_EQ(memo[16], 3);
    EXPECT_EQ(U32At(memo, 0), 2u);
}

TEST_F(TableFileTest, TextAndMemoFieldRules) {
    CreateTable(path);
    TDbfFile f;
    OpenTable(f, path);
    const TDbfFieldDef& examen = *f.FieldDefs().Find("EXAMEN");
    const TDbfFieldDef& hommes = *f.FieldDefs().Find("HOMMES1");
    const TDbfFieldDef& memo = *f.FieldDefs().Find("REMARQUES");
    EXPECT_EQ(hommes.Offset, 201);
    EXPECT_EQ(memo.Offset, 1401);
    std::vector<uint8_t> rec(kRecordSize);
    f.InitRecord(rec.data());
    EXPECT_EQ(std::string(rec.begin(), rec.end()), std::string(kRecordSize, ' '));

    std::string text;
    EXPECT_FALSE(f.GetFieldText(examen, rec.data(), text));  // only blanks: null
    EXPECT_EQ(text, "");
    EXPECT_EQ(f.GetMemoBlock(memo, rec.data()), 0);
    EXPECT_FALSE(f.GetFieldData(memo, TFieldType::ftInteger, rec.data(), nullptr));

    f.SetFieldText(examen, "abc", rec.data());
    EXPECT_EQ(std::string(rec.begin() + 1, rec.begin() + 101), "abc" + std::string(97, ' '));
    EXPECT_TRUE(f.GetFieldText(examen, rec.data(), text));
    EXPECT_EQ(text, "abc");
    f.SetFieldText(examen, "  lead", rec.data());
    f.GetFieldText(examen, rec.data(), text);
    EXPECT_EQ(text, "  lead");

    std::string long250(250, 'x');
    long250[199] = 'y';
    f.SetFieldText(hommes, long250, rec.data());
    f.GetFieldText(hommes, rec.data(), text);
    EXPECT_EQ(text, long250.substr(0, 200));
    EXPECT_EQ(rec[401], ' ');  // HOMMES2 untouched

    f.SetMemoBlock(memo, 1, rec.data());
    EXPECT_EQ(std::string(rec.begin() + 1401, rec.begin() + 1411), "0000000001");
    EXPECT_EQ(f.GetMemoBlock(memo, rec.data()), 1);
    f.SetMemoBlock(memo, 0, rec.data());
    EXPECT_EQ(std::string(rec.begin() + 1401, rec.begin() + 1411), "0000000000");
    EXPECT_TRUE(f.GetFieldData(memo, TFieldType::ftInteger, rec.data(), nullptr));

    f.SetFieldData(examen, TFieldType::ftString, nullptr, rec.data());
    EXPECT_FALSE(f.GetFieldText(examen, rec.data(), text));
}

TEST_F(TableFileTest, NumberDateAndBooleanFields) {
    TDbfFieldDefs fields;
    auto add = [&](const char* name, TFieldType kind, int size, int prec) {
        TDbfFieldDef d;
        d.FieldName = name;
        d.FieldType = kind;
        d.Size = size;
        d.Precision = prec;
        fields.Add(d);
    };
    add("PRICE", TFieldType::ftFloat, 8, 2);
    add("QTY", TFieldType::ftSmallint, 4, 0);
    add("DAY", TFieldType::ftDate, 8, 0);
    add("OK", TFieldType::ftBoolean, 1, 0);
    CreateTable(path, TXBaseVersion::xBaseIV, fields);
    TDbfFile f;
    OpenTable(f, path);
    const TDbfFieldDefs& d = f.FieldDefs();
    EXPECT_EQ(d[0].FieldType, TFieldType::ftFloat);
    EXPECT_EQ(d[1].FieldType, TFieldType::ftSmallint);
    std::vector<uint8_t> rec(static_cast<size_t>(f.RecordSize()));
    f.InitRecord(rec.data());
    TDbfValue v = 12.5;
    f.SetFieldData(d[0], TFieldType::ftFloat, &v, rec.data());
    v = int64_t(42);
    f.SetFieldData(d[1], TFieldType::ftSmallint, &v, rec.data());
    v = int64_t(20240229);
    f.SetFieldData(d[2], TFieldType::ftDate, &v, rec.data());
    v = true;
    f.SetFieldData(d[3], TFieldType::ftBoolean, &v, rec.data());
    EXPECT_EQ(std::string(rec.begin() + 1, rec.end()), "   12.50  4220240229T");

    TDbfValue out;
    EXPECT_TRUE(f.GetFieldData(d[0], TFieldType::ftFloat, rec.data(), &out));
    EXPECT_EQ(std::get<double>(out), 12.5);
    EXPECT_TRUE(f.GetFieldData(d[1], TFieldType::ftSmallint, rec.data(), &out));
    EXPECT_EQ(std::get<int64_t>(out), 42);
    EXPECT_TRUE(f.GetFieldData(d[2], TFieldType::ftDate, rec.data(), &out));
    EXPECT_EQ(std::get<int64_t>(out), 20240229);
    EXPECT_TRUE(f.GetFieldData(d[3], TFieldType::ftBoolean, rec.data(), &out));
    EXPECT_TRUE(std::get<bool>(out));

    std::memcpy(rec.data() + d[2].Offset, "20230229", 8);  // no such day
    f.GetFieldData(d[2], TFieldType::ftDate, rec.data(), &out);
    EXPECT_EQ(std::get<int64_t>(out), 0);
    std::memcpy(rec.data() + d[0].Offset, "   abc  ", 8);  // not a number
    f.GetFieldData(d[0], TFieldType::ftFloat, rec.data(), &out);
    EXPECT_EQ(std::get<double>(out), 0.0);

    // A number wider than its field would be stored as another number: refused.
    v = 123456.75;
    EXPECT_THROW(f.SetFieldData(d[0], TFieldType::ftFloat, &v, rec.data()), EDbfError);
    v = int64_t(12345);
    EXPECT_THROW(f.SetFieldData(d[1], TFieldType::ftSmallint, &v, rec.data()), EDbfError);
}

TEST_F(TableFileTest, AppendAndDeleteKeepEveryRecordInTheFile) {
    CreateTable(path);
    TDbfFile f;
    OpenTable(f, path);
    AppendRecords(f, 10);
    std::vector<uint8_t> rec(kRecordSize);
    f.InitRecord(rec.data());
    f.SetFieldText(*f.FieldDefs().Find("EXAMEN"), "Onzième", rec.data());
    EXPECT_EQ(f.Insert(rec.data()), 11);
    EXPECT_EQ(f.HeaderRecordCount(), 11u);
    std::string b = Bytes();
    EXPECT_EQ(U32At(b, 4), 11u);
    ASSERT_EQ(b.size(),
              kHeaderSize + 11u * kRecordSize + 1);  // ends with record 11 and the end byte
    EXPECT_EQ(b.substr(kHeaderSize + 10 * kRecordSize),
              std::string(rec.begin(), rec.end()) + "\x1A");

    f.DeleteRecord(4);
    b = Bytes();
    EXPECT_EQ(b[kHeaderSize + 3 * kRecordSize], '*');
    EXPECT_EQ(b.substr(kHeaderSize + 3 * kRecordSize + 1, 2), "E4");
    EXPECT_EQ(f.RecordCount(), 11);
    EXPECT_EQ(U32At(b, 4), 11u);
}

TEST_F(TableFileTest, MissingProductionIndexIsUnlinkedOrKeptClosed) {
    CreateTable(path);
    Patch(28, "\x01");
    {
        TDbfFile f;
        f.OnIndexMissing = [] { return false; };
        OpenTable(f, path);
        EXPECT_TRUE(f.ForceClose());
    }
    EXPECT_EQ(Bytes()[28], 1);
    {
        TDbfFile f;
        OpenTable(f, path);
        EXPECT_FALSE(f.ForceClose());
        EXPECT_EQ(f.IndexFlag(), 0);
    }
    EXPECT_EQ(Bytes()[28], 0);
}

// Records what the table asks of an index file; can refuse keys and fail writes.
struct RecordingIndex : TDbfIndexHook {
    std::vector<std::string>* log;
    bool violate = false;
    bool failWrite = false;
    bool writeError = false;
    explicit RecordingIndex(std::vector<std::string>* l) : log(l) {}
    void CheckKeyViolation(const uint8_t*) override {
        log->push_back("check");
        if (violate) throw EDbfError("Key violation.");
    }
    void Insert(int n, const uint8_t*) override {
        log->push_back("insert " + std::to_string(n));
        writeError = failWrite;
    }
    void Delete(int n, const uint8_t*) override { log->push_back("delete " + std::to_string(n)); }
    void Update(int n, const uint8_t* o, const uint8_t* r) override {
        log->push_back("update " + std::to_string(n) + " " + std::string(1, char(o[1])) + "->" +
                       std::string(1, char(r[1])));
    }
    void RecordDeleted(int n, const uint8_t* r) override {
        log->push_back("deleted " + std::to_string(n) + std::string(1, char(r[0])));
    }
    bool IndexWriteError() const override { return writeError; }
    void ResetIndexWriteError() override { writeError = false; }
    void OpenIndexFile() override {}
    void CloseIndexFile() override { log->push_back("close"); }
    void TryExclusiveIndex() override {}
    void EndExclusiveIndex() override {}
};

TEST_F(TableFileTest, IndexFilesFollowEveryRecordChange) {
    CreateTable(path);
    std::vector<std::string> log;
    TDbfFile f;
    OpenTable(f, path);
    auto owned = std::make_unique<RecordingIndex>(&log);
    RecordingIndex* index = owned.get();
    f.AddIndexFile(std::move(owned), true);
    AppendRecords(f, 1);

    index->violate = true;
    EXPECT_THROW(AppendRecords(f, 1, 2), EDbfError);
    index->violate = false;
    index->failWrite = true;
    try {
        AppendRecords(f, 1, 2);
        FAIL();
    } catch (const EDbfWriteError& e) {
        EXPECT_EQ(e.what(), kIndexWriteFailed);
    }
    index->failWrite = false;
    EXPECT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.HeaderRecordCount(), 1u);
    {
        TDbfFile other;  // the refused appends left no record lock behind
        OpenTable(other, path);
        std::vector<uint8_t> rec(kRecordSize);
        other.InitRecord(rec.data());
        EXPECT_EQ(other.Insert(rec.data()), 2);
    }

    std::vector<uint8_t> rec(kRecordSize);
    f.LockRecord(1, rec.data());
    rec[1] = 'X';
    f.UnlockRecord(1, rec.data());
    f.DeleteRecord(1);
    f.Close();
    EXPECT_EQ(log, (std::vector<std::string>{"check", "insert 1", "check", "check", "insert 2",
                                             "delete 2", "update 1 E->X", "deleted 1*",
                                             "update 1 X->X", "close"}));
}

TEST_F(TableFileTest, PhysicalCursorWalksEveryRecordNumber) {
    CreateTable(path);
    TDbfFile f;
    OpenTable(f, path);
    TDbfCursor cursor(f);
    cursor.Last();
    EXPECT_EQ(cursor.PhysicalRecNo(), 0);
    AppendRecords(f, 3);
    f.DeleteRecord(2);
    cursor.First();
    std::vector<int> seen;
    while (cursor.Next()) seen.push_back(cursor.PhysicalRecNo());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cursor.PhysicalRecNo(), 4);
    EXPECT_FALSE(cursor.Next());
    EXPECT_EQ(cursor.PhysicalRecNo(), 4);
    EXPECT_TRUE(cursor.Prev());
    EXPECT_EQ(cursor.SequentialRecNo(), 3);
    cursor.SetPhysicalRecNo(1);
    EXPECT_FALSE(cursor.Prev());
    EXPECT_FALSE(cursor.Prev());
    EXPECT_EQ(cursor.PhysicalRecNo(), 0);
    cursor.Last();
    EXPECT_EQ(cursor.PhysicalRecNo(), 4);
    EXPECT_EQ(cursor.SequentialRecordCount(), 3);
}

TEST(TranslateStringTest, ConvertsBetweenCodePagesWholly) {
    EXPECT_EQ(TranslateString(850, 1252, "\x82t\x82"), "\xE9t\xE9");  // été
    EXPECT_EQ(TranslateString(1252, 850, "\xE9t\xE9"), "\x82t\x82");
    EXPECT_EQ(TranslateString(1252, 1252, std::string("a\0b", 3)), std::string("a\0b", 3));
    std::string longText;
    for (int i = 0; i < 1500; ++i) longText += "\xE9";
    std::string converted = TranslateString(1252, 437, longText);
    EXPECT_EQ(converted, std::string(1500, '\x82'));
}

TEST(LanguageDriverTest, TableGivesCodePageAndLocale) {
    EXPECT_EQ(LanguageDriverCodePage(0x03), 1252);
    EXPECT_EQ(LanguageDriverLocale(0x03), 0x0809u);
    EXPECT_EQ(LanguageDriverCodePage(0x57), 1252);
    EXPECT_EQ(LanguageDriverLocale(0x7A), 0x21004u);
    EXPECT_EQ(LanguageDriverLocale(0x00), kNoLocale);
    EXPECT_EQ(LanguageDriverCodePage(0x05), 0);  // unknown id
    EXPECT_EQ(DbfGlobals().DefaultLanguageId(), 0x03);
}

}  // namespace
