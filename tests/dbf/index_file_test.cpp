// The production index as a file: the bytes of a new index, the messages of tags that cannot be
// made, the collation chosen at open, and the index made when the table's .mdx is missing.
#include <gtest/gtest.h>

#include <ctime>

#include "IndexFixture.h"
#include "TempDir.h"
#include "dbf/DbfError.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

namespace {

// Makes production indexes in temporary folders and compares their raw bytes, error messages and
// walk order with fixed expectations. An index comes into being through IndexedTable or OpenIndex,
// and is found again at a later open through ProductionIndexOpener, which has to be set before the
// table is opened. Tests about collation patch byte 29 of the closed .dbf, since the order is
// chosen at open. Expect turns a thrown EDbfError into its text, so that a message can be checked
// with one EXPECT_EQ; other exceptions pass through and fail the test.
std::string Expect(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDbfError& e) {
        return e.what();
    }
    // Matches none of the expected messages, so a call that does not throw fails the comparison.
    return "(no error)";
}

}  // namespace

TEST(IndexFileTest, NewIndexOfTheReferenceTableHasTheDBaseBytes) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);  // language driver 0x03
    {
        IndexedTable t;
        t.Open(path);
        t.Append("Urée");
        t.Append("Acide urique");
        t.Append("Glucose");
    }
    std::string mdx = readFile(dir.path() / "Kavelor.mdx");
    // Ten blocks of 512 bytes. The test stops here on a shorter file, before the fixed offsets
    // below reach past its end.
    ASSERT_GE(mdx.size(), 5u * 1024u);
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);

    // File header.
    EXPECT_EQ(mdx[0], 2);
    // tm_year counts from 1900, so 2030 gives 130; without the cast that byte would read as
    // negative where char is signed.
    EXPECT_EQ(uint8_t(mdx[1]), today.tm_year % 256);
    EXPECT_EQ(mdx[2], today.tm_mon + 1);
    EXPECT_EQ(mdx[3], today.tm_mday);
    // The explicit length keeps the padding zeros, which would otherwise end the literal after the
    // seven letters.
    EXPECT_EQ(mdx.substr(4, 16), std::string("Kavelor\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(U16At(mdx, 20), 2);
    EXPECT_EQ(U16At(mdx, 22), 1024);
    EXPECT_EQ(mdx[24], 1);
    EXPECT_EQ(mdx[25], 48);
    EXPECT_EQ(mdx[26], 32);
    EXPECT_EQ(U16At(mdx, 28), 1);
    EXPECT_EQ(mdx[31], 0x03);
    // Tag header at 4, the first empty root at 6, the rebuild's root at 8: next free 10.
    EXPECT_EQ(U32At(mdx, 32), 10u);
    EXPECT_EQ(mdx.substr(44, 3), mdx.substr(1, 3));
    EXPECT_EQ(mdx[529], 1);
    for (size_t i = 47; i < 529; ++i) ASSERT_EQ(mdx[i], 0) << "byte " << i;
    EXPECT_EQ(mdx.size(), 10u * 512u);

    // Tag table entry 0.
    EXPECT_EQ(U32At(mdx, 544), 4u);
    EXPECT_EQ(mdx.substr(548, 11), std::string("EXAMEN\0\0\0\0\0", 11));
    EXPECT_EQ(mdx[559], 0x00);  // made as an expression tag
    EXPECT_EQ(mdx.substr(560, 3), std::string(3, '\0'));
    EXPECT_EQ(mdx[563], 2);
    EXPECT_EQ(mdx[564], 'C');

    // Tag header at block 4.
    const size_t h = 4 * 512;
    EXPECT_EQ(U32At(mdx, h), 8u);
    EXPECT_EQ(uint8_t(mdx[h + 8]), 0x10);
    EXPECT_EQ(mdx[h + 9], 'C');
    EXPECT_EQ(U16At(mdx, h + 12), 100);
    // Each entry is a 4-byte record number and a 100-byte key, 104 bytes in all as offset 18 says.
    // After the 8 bytes that open a page, 1016 are left, and nine such entries fit.
    EXPECT_EQ(U16At(mdx, h + 14), 9);
    EXPECT_EQ(U16At(mdx, h + 16), 0);
    EXPECT_EQ(U16At(mdx, h + 18), 104);
    EXPECT_EQ(U16At(mdx, h + 20), 2);
    EXPECT_EQ(mdx[h + 23], 0);
    EXPECT_EQ(mdx.substr(h + 24, 7), std::string("EXAMEN\0", 7));
    EXPECT_EQ(mdx[h + 246], 1);

    // The abandoned empty root stays; the root holds the three keys in order.
    EXPECT_EQ(mdx.substr(6 * 512, 1024), std::string(1024, '\0'));
    // The root's block number, 8, was read from the tag header above. Entries start 8 bytes into
    // the page and lie 104 apart, so the record numbers at 8, 112 and 216 read 2, 3, 1: Acide
    // urique, Glucose, Urée. The slot after them holds 0.
    const size_t r = 8 * 512;
    EXPECT_EQ(U32At(mdx, r), 3u);
    EXPECT_EQ(U32At(mdx, r + 8), 2u);
    EXPECT_EQ(mdx.substr(r + 12, 100), Key100("Acide urique"));
    EXPECT_EQ(U32At(mdx, r + 8 + 104), 3u);
    EXPECT_EQ(U32At(mdx, r + 8 + 208), 1u);
    EXPECT_EQ(U32At(mdx, r + 8 + 312), 0u);

    std::string dbf = readFile(path);
    EXPECT_EQ(dbf[28], 1);
}

TEST(IndexFileTest, TagsThatCannotBeMadeGiveTheirMessages) {
    TempDir dir;
    std::string path = dir.file("t.dbf");
    TDbfFieldDefs fields;
    auto add = [&](const char* name, TFieldType kind, int size, char letter) {
        TDbfFieldDef d;
        d.FieldName = name;
        d.FieldType = kind;
        d.NativeFieldType = letter;
        d.Size = size;
        fields.Add(d);
    };
    add("NOM", TFieldType::ftString, 10, 'C');
    add("NOTE", TFieldType::ftMemo, 10, 'M');
    add("LONG", TFieldType::ftString, 200, 'C');
    add("OK", TFieldType::ftBoolean, 1, 'L');
    CreateTable(path, TXBaseVersion::xBaseIV, fields);
    TDbfFile table;
    table.ProductionIndexOpener = OpenProductionIndex;
    OpenTable(table, path, pfExclusiveOpen);
    TIndexFile* index = OpenIndex(table, "NOM", "NOM", 0, false);
    ASSERT_NE(index, nullptr);

    struct Case {
        const char* expression;
        std::string message;
    };
    const Case cases[] = {
        {"PRENOM", FormatMessage(kIndexUnknownField, {"PRENOM"})},
        {"NOTE", FormatMessage(kIndexFieldTypeInvalid, {"NOTE"})},
        {"LONG", FormatMessage(kIndexResultTooLong, {"LONG", "200"})},
        {"OK", std::string(kInvalidIndexType)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expect([&] { index->CreateIndex(c.expression, "T", 0); }), c.message)
            << c.expression;
    // The refused attempts leave no half-made tag behind; only NOM is there.
    EXPECT_EQ(index->TagCount(), 1);

    // NOM and T1 to T46 make 47 tags, which fills the file; T47 is the first one refused.
    for (int i = 1; i < 47; ++i) index->CreateIndex("NOM", "T" + std::to_string(i), 0);
    EXPECT_EQ(Expect([&] { index->CreateIndex("NOM", "T47", 0); }), kTooManyIndexes);
    // Tag names are found whatever their case, here and in FindTag below.
    index->DeleteIndex("t3");
    EXPECT_EQ(index->TagCount(), 46);
    EXPECT_EQ(index->FindTag("T3"), nullptr);
    EXPECT_NE(index->FindTag("t4"), nullptr);
    table.Close();

    // Shared access: making or removing a tag needs the file alone.
    OpenTable(table, path);
    ASSERT_NE(table.ProductionIndex(), nullptr);
    auto* shared = dynamic_cast<TIndexFile*>(table.ProductionIndex());
    ASSERT_EQ(shared->TagCount(), 46);
    // X would fit, with 46 tags in the file, and NOM exists, so the access mode is the only ground
    // for refusing either call.
    EXPECT_EQ(Expect([&] { shared->CreateIndex("NOM", "X", 0); }), kExclusiveAccessRequired);
    EXPECT_EQ(Expect([&] { shared->DeleteIndex("NOM"); }), kExclusiveAccessRequired);
}

TEST(IndexFileTest, MakingTheTagWhileAnotherProgramHasTheTableOpenFailsAndLeavesNoFile) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    TDbfFile other;
    OpenTable(other, path);
    TDbfFile table;
    table.ProductionIndexOpener = OpenProductionIndex;
    OpenTable(table, path);
    // The table itself opens beside the other program. Only making the tag needs it alone, and the
    // refusal must come without leaving an .mdx on disk.
    EXPECT_EQ(Expect([&] { OpenIndex(table, "EXAMEN", "EXAMEN", ixExpression, false); }),
              kExclusiveAccessRequired);
    EXPECT_FALSE(kavelor::os::FileExists(dir.file("Kavelor.mdx")));
    EXPECT_EQ(table.ProductionIndex(), nullptr);
}

TEST(IndexFileTest, MissingIndexIsMadeFromEveryRecordDeletedOnesIncluded) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    {
        IndexedTable t;
        t.Open(path);
        t.Append("Créatinine");
        t.Append("Albumine");
        t.Append("Bilirubine");
        t.table.DeleteRecord(2);
    }
    ASSERT_TRUE(kavelor::os::DeleteFile(dir.file("Kavelor.mdx")));
    IndexedTable t;
    t.table.ProductionIndexOpener = OpenProductionIndex;
    OpenTable(t.table, path);
    EXPECT_EQ(readFile(path)[28], 0);  // the table dropped the link to the missing file
    // The table is open in the same mode as in the test before, but nobody else holds it now, so
    // the missing index can be made.
    t.index = OpenIndex(t.table, "EXAMEN", "EXAMEN", ixExpression, false);
    ASSERT_NE(t.index, nullptr);
    EXPECT_TRUE(t.index->IsNewFile());
    t.index->SetIndexName("EXAMEN");
    // Albumine is record 2 and marked deleted, yet it still comes first, before Bilirubine (3) and
    // Créatinine (1).
    EXPECT_EQ(t.WalkRecords(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(readFile(path)[28], 1);
    EXPECT_TRUE(CheckIndexFile(*t.index).empty());
    // Opened again, the tag is used as it is.
    EXPECT_EQ(OpenIndex(t.table, "examen", "EXAMEN", ixExpression, false), t.index);
}

TEST(IndexFileTest, BinaryOrderForATableWithoutLanguageDriver) {
    TempDir dir;
    std::string path = dir.file("t.dbf");
    CreateTable(path);
    std::string dbf = readFile(path);
    dbf[29] = 0;  // no language driver
    writeFile(path, dbf);
    IndexedTable t;
    t.Open(path);
    EXPECT_TRUE(t.index->Binary());
    // The literal is split because a hex escape takes every hex digit that follows: \xE8b would
    // swallow the b of "bre".
    for (const char* k : {"abc", "Acide",
                          "Z\xE8"
                          "bre",
                          "Abc\xE8s", "Zebre", " x"})
        t.Append(k);
    // By byte value a blank is 0x20, Z is 0x5A and a is 0x61, so "abc" comes last. Zebre and its
    // accented form part at the second letter, 0x65 against 0xE8.
    std::vector<std::string> keys;
    for (auto& e : t.Walk()) keys.push_back(e.second);
    // Capitals before small letters, a blank before letters, accented letters after plain ones.
    EXPECT_EQ(keys, (std::vector<std::string>{" x", "Abc\xE8s", "Acide", "Zebre",
                                              "Z\xE8"
                                              "bre",
                                              "abc"}));
}

TEST(IndexFileTest, LocaleOrderForLanguageDriver3) {
    TempDir dir;
    std::string path = dir.file("t.dbf");
    CreateTable(path);  // 0x03: code page 1252, locale 0x0809
    IndexedTable t;
    t.Open(path);
    EXPECT_FALSE(t.index->Binary());
    EXPECT_EQ(t.index->CollationLocale(), 0x0809u);
    for (const char* k : {"abc", "Acide",
                          "Z\xE8"
                          "bre",
                          "Abc\xE8s", "Zebre", "zebre"})
        t.Append(k);
    // Letters decide first, then accents, then case: "abc" stands before the longer word that
    // begins alike, zebre before Zebre, and the accented form after both although it has a
    // capital.
    std::vector<std::string> keys;
    for (auto& e : t.Walk()) keys.push_back(e.second);
    EXPECT_EQ(keys, (std::vector<std::string>{"abc", "Abc\xE8s", "Acide", "zebre", "Zebre",
                                              "Z\xE8"
                                              "bre"}));
}

TEST(IndexFileTest, IndexOfAnotherLanguageDriverIsNotOpened) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    {
        IndexedTable t;
        t.Open(path);
        t.Append("Fer");
    }
    std::string dbf = readFile(path);
    dbf[29] = 0x02;  // the table now says code page 850, the index still 0x03
    writeFile(path, dbf);
    TDbfFile table;
    table.ProductionIndexOpener = OpenProductionIndex;
    OpenTable(table, path);
    EXPECT_EQ(table.ProductionIndex(), nullptr);
    EXPECT_TRUE(table.IndexFiles().empty());
    // A handler may open it with its keys left alone.
    TIndexFile index(table);
    index.FileName = table.IndexFileName();
    index.Mode = pfReadWriteOpen;
    int askedKind = 0;
    // The handler's answer decides how the open goes on: with lsNotMaintained it succeeds and the
    // tags can be listed, but KeysMaintained is false.
    index.OnLocaleError = [&](int kind, uint32_t) {
        askedKind = kind;
        return lsNotMaintained;
    };
    index.Open();
    EXPECT_EQ(askedKind, leTableIndexMismatch);
    EXPECT_FALSE(index.ForceClose());
    EXPECT_FALSE(index.KeysMaintained());
    EXPECT_EQ(index.TagNames(), (std::vector<std::string>{"EXAMEN"}));
}

TEST(IndexFileTest, NumericKeysOrderByValue) {
    TempDir dir;
    std::string path = dir.file("n.dbf");
    TDbfFieldDefs fields;
    TDbfFieldDef d;
    d.FieldName = "VALEUR";
    d.FieldType = TFieldType::ftFloat;
    d.NativeFieldType = 'N';
    d.Size = 10;
    d.Precision = 3;
    fields.Add(d);
    CreateTable(path, TXBaseVersion::xBaseIV, fields);
    TDbfFile table;
    table.ProductionIndexOpener = OpenProductionIndex;
    OpenTable(table, path);
    TIndexFile* index = OpenIndex(table, "VALEUR", "VALEUR", 0, false);
    ASSERT_NE(index, nullptr);
    index->SetIndexName("VALEUR");
    EXPECT_EQ(index->KeyType(), 'N');
    // The field is 10 wide but the key takes 12 bytes: keys are not the field's text.
    EXPECT_EQ(index->KeyLength(), 12);
    std::vector<uint8_t> rec(static_cast<size_t>(table.RecordSize()));
    for (const char* v : {"12", "-5", "0.002", "3.5", "-0.5", "0", "120", "-50"}) {
        table.InitRecord(rec.data());
        table.SetFieldText(table.FieldDefs()[0], v, rec.data());
        table.Insert(rec.data());
    }
    // Records 8, 2, 5, 6, 3, 4, 1, 7 hold -50, -5, -0.5, 0, 0.002, 3.5, 12, 120. Compared as text,
    // -0.5 would come before -5 and 120 before 3.5.
    std::vector<int> order;
    index->First();
    while (index->Next()) order.push_back(index->PhysicalRecNo());
    EXPECT_EQ(order, (std::vector<int>{8, 2, 5, 6, 3, 4, 1, 7}));
}
