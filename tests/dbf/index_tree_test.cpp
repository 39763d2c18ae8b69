// The shape of a tag's tree: splits, new levels, deletions, equal keys, sequential numbers and
// searches, and damaged trees that must give an error instead of being followed.
#include <gtest/gtest.h>

#include <functional>

#include "IndexFixture.h"
#include "TempDir.h"
#include "dbf/DbfError.h"
#include "dbf/Mdx4Tag.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

namespace {

// Key counts of the pages, level by level from the root, read from the file.
std::vector<std::vector<int>> Shape(TIndexFile& index) {
    // Flushed first, because the pages below are read from the file into a local buffer and a
    // change still held in memory would be missed.
    index.Flush();
    TIndexTag& tag = *index.SelectedTag();
    std::vector<std::vector<int>> levels;
    // Starts at the root named in the tag header and goes down one level a round, until a level
    // adds no children. Nothing here stops a loop in the tree, so call it on sound trees.
    std::vector<uint32_t> pages{TMdxTagHeader(tag.Header()).RootPage()};
    std::vector<uint8_t> buffer(1024);
    while (!pages.empty()) {
        std::vector<int> counts;
        std::vector<uint32_t> next;
        for (uint32_t p : pages) {
            index.ReadPage(p, buffer.data());
            int n = static_cast<int>(GetLE32(buffer.data()));
            counts.push_back(n);
            // An entry begins with four bytes: a child's page number in an inner page, a record
            // number in a leaf. Entry 0 starts at byte 8.
            auto ptr = [&](int k) { return GetLE32(buffer.data() + 8 + k * tag.EntryLength()); };
            // An inner page with n keys has n + 1 children, the last one named by the extra entry
            // behind its keys, hence k <= n; even a root with 0 keys has one child. A leaf with
            // room left shows zero in that place, and a leaf with all nine keys has no such entry,
            // so the count is tested first.
            if (n < tag.KeysPerPage() && ptr(n) != 0)
                for (int k = 0; k <= n; ++k) next.push_back(ptr(k));
        }
        levels.push_back(counts);
        pages = next;
    }
    return levels;
}

// The leading zero makes text order equal number order, K02 before K10; this holds up to 99.
std::string K(int i) {
    char b[8];
    std::snprintf(b, sizeof b, "K%02d", i);
    return b;
}

// Gives each test a fresh indexed table. dir is declared before t, so t is destroyed first, while
// the folder still exists.
struct TreeTest : ::testing::Test {
    TempDir dir;
    IndexedTable t;
    void SetUp() override {
        std::string path = dir.file("Kavelor.dbf");
        CreateTable(path);
        t.Open(path);
    }
    // Puts a key into the tag alone: no record is written, so the table need not have a record n.
    void InsertKey(int n, const std::string& text) { t.Tag().InsertKey(n, Bytes(Key100(text))); }
};

}  // namespace

// Nine keys fill a leaf. The tenth divides them 5 | 4 and, being the highest, joins the four; a
// new root with one key goes above.
TEST_F(TreeTest, TenAscendingKeysSplitTheRootLeafIntoFiveAndFive) {
    for (int i = 1; i <= 10; ++i) t.Append(K(i));
    EXPECT_EQ(Shape(*t.index), (std::vector<std::vector<int>>{{1}, {5, 5}}));
    // The estimate of a two-level tree counts every leaf as full.
    EXPECT_EQ(t.index->SequentialRecordCount(), 18);
    // First stands before the first entry, so six steps reach the sixth key, the first of the
    // second leaf. Its number is 10 and not 6 because the leaf before it counts as nine; within
    // the first leaf, number 5 is still key 5.
    t.index->First();
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(t.index->Next());
    EXPECT_EQ(t.index->PhysicalRecNo(), 6);
    EXPECT_EQ(t.index->SequentialRecNo(), 10);
    t.index->SetSequentialRecNo(10);
    EXPECT_EQ(t.index->PhysicalRecNo(), 6);
    t.index->SetSequentialRecNo(5);
    EXPECT_EQ(t.index->PhysicalRecNo(), 5);
    // Every position found again from its number.
    t.index->First();
    while (t.index->Next()) {
        int rec = t.index->PhysicalRecNo(), seq = t.index->SequentialRecNo();
        // Moves away, so that the position can come back only through the number. The outer walk
        // then goes on from the entry found again.
        t.index->First();
        t.index->SetSequentialRecNo(seq);
        ASSERT_EQ(t.index->PhysicalRecNo(), rec);
    }
    EXPECT_FALSE(t.index->Next());
    // Past the last entry the number is the largest 32-bit int, and one step back lands on the
    // last key.
    EXPECT_EQ(t.index->SequentialRecNo(), 2147483647);
    EXPECT_TRUE(t.index->Prev());
    EXPECT_EQ(t.index->PhysicalRecNo(), 10);
    EXPECT_TRUE(CheckIndexFile(*t.index).empty());
}

TEST_F(TreeTest, TheHalfThatReceivesTheKeyGetsTheSmallerShare) {
    struct Case {
        const char* key;
        std::vector<int> leaves;
    };
    // The new key's place among the nine old ones decides how they divide: 4 | 5 up to place 4, 5
    // | 4 beyond it. At place 4 the key joins the five on the right, which gives the one uneven
    // result.
    const Case cases[] = {
        {"A", {5, 5}},  // entry 0: 4 | 5, the key into the left half
        {"C", {5, 5}},
        {"I", {4, 6}},  // entry 4, the split point itself: 4 | 5, the key into the right half
        {"K", {5, 5}},  // entry 5: 5 | 4, the key into the right half
        {"S", {5, 5}},  // after the last key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempDir d;
        std::string path = d.file("t.dbf");
        CreateTable(path);
        IndexedTable x;
        x.Open(path);
        int n = 1;
        // Every other letter, so that each case's key falls into a gap or beyond an end and equals
        // none of these.
        for (const char* k : {"B", "D", "F", "H", "J", "L", "N", "P", "R"})
            x.Tag().InsertKey(n++, Bytes(Key100(k)));
        x.Tag().InsertKey(n, Bytes(Key100(c.key)));
        EXPECT_EQ(Shape(*x.index), (std::vector<std::vector<int>>{{1}, c.leaves}));
    }
}

// The first leaf splits at key 10 and the last one at every fifth key after it, so 60 keys make 12
// leaves of five. An inner page names at most nine leaves; the tenth, at key 50, splits it and
// brings the third level.
TEST_F(TreeTest, ManyKeysGiveInnerSplitsIntoThreeAndFour) {
    for (int i = 1; i <= 60; ++i) t.Append(K(i));
    auto shape = Shape(*t.index);
    ASSERT_EQ(shape.size(), 3u);
    EXPECT_EQ(shape[0], (std::vector<int>{1}));
    // A full inner page of 8 keys splits into 3 keys + extra entry and 4 keys + extra entry.
    EXPECT_EQ(shape[1][0], 3);
    EXPECT_TRUE(CheckIndexFile(*t.index).empty());
    std::vector<int> order;
    t.index->First();
    while (t.index->Next()) order.push_back(t.index->PhysicalRecNo());
    ASSERT_EQ(order.size(), 60u);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(order[i], i + 1);
}

TEST_F(TreeTest, DeletingTheOnlyKeyOfALeafRemovesItFromItsParentAndThePageIsNotReused) {
    for (int i = 1; i <= 10; ++i) InsertKey(i, K(i));
    // Keys 6 to 10 are the whole right leaf. Deleting the last of them empties it and takes its
    // entry out of the root.
    for (int i = 6; i <= 10; ++i) t.Tag().DeleteKey(i, Bytes(Key100(K(i))));
    // The root keeps one entry: its extra entry, naming the left leaf.
    EXPECT_EQ(Shape(*t.index), (std::vector<std::vector<int>>{{0}, {5}}));
    uint32_t next = t.index->NextFreeBlock();
    std::vector<int> order;
    t.index->First();
    while (t.index->Next()) order.push_back(t.index->PhysicalRecNo());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    // The remaining leaf has five keys: 11 to 14 fill it to nine and 15 splits it. One new page is
    // 1024 bytes, two blocks of 512, hence next + 2 below.
    for (int i = 11; i <= 15; ++i) InsertKey(i, K(i));
    // The split took the next free block, not the emptied leaf.
    EXPECT_EQ(t.index->NextFreeBlock(), next + 2);
    EXPECT_EQ(Shape(*t.index), (std::vector<std::vector<int>>{{1}, {5, 5}}));
}

TEST_F(TreeTest, EqualKeysStayInInsertionOrderAndAnEditedRecordGoesBehindItsEqual) {
    t.Append("Fer");      // 1
    t.Append("Fer");      // 2
    t.Append("Calcium");  // 3
    EXPECT_EQ(t.WalkRecords(), (std::vector<int>{3, 1, 2}));
    t.SetExamen(1, "Fer");  // the key does not change: nothing moves
    EXPECT_EQ(t.WalkRecords(), (std::vector<int>{3, 1, 2}));
    // Away and back again: the entry for Zinc is removed and the new Fer goes in behind record 2,
    // so record 1 loses its earlier place.
    t.SetExamen(1, "Zinc");
    t.SetExamen(1, "Fer");
    EXPECT_EQ(t.WalkRecords(), (std::vector<int>{3, 2, 1}));
    // A deleted record keeps its key in a normal tag.
    t.table.DeleteRecord(2);
    EXPECT_EQ(t.WalkRecords(), (std::vector<int>{3, 2, 1}));
    // A tree of a single leaf gives its true count, 3 and not 9, with the deleted record included.
    EXPECT_EQ(t.index->SequentialRecordCount(), 3);
    // Each record is found among its equals.
    EXPECT_EQ(t.index->SetPhysicalRecNo(1), 0);
    EXPECT_EQ(t.index->PhysicalRecNo(), 1);
    EXPECT_EQ(t.index->SequentialRecNo(), 3);
    EXPECT_TRUE(CheckIndexFile(*t.index).empty());
}

TEST_F(TreeTest, EqualKeysAcrossLeavesAreFoundByRecordNumber) {
    // Every third record gets the same key, ten in all. That is one more than a leaf holds, so the
    // run lies across at least two leaves.
    for (int i = 1; i <= 30; ++i) t.Append(i % 3 == 0 ? "Même" : K(i));
    // The first, a middle and the last record of the run. Their keys are the same, so the record
    // number in the entry has to tell them apart.
    for (int n : {3, 15, 30}) {
        EXPECT_EQ(t.index->SetPhysicalRecNo(n), 0) << n;
        EXPECT_EQ(t.index->PhysicalRecNo(), n);
    }
    // The entry removed must be this record's own, from inside the run and then from its start;
    // taking an equal neighbour's would put the index out of step with the table.
    t.SetExamen(15, "Autre");
    t.SetExamen(3, "Autre");
    EXPECT_TRUE(CheckIndexFile(*t.index).empty());
}

TEST_F(TreeTest, SearchKeyKindsAndThePositionKeptWhenNotFound) {
    for (int i = 1; i <= 10; ++i) t.Append(K(i * 2));  // K02 ... K20
    struct Case {
        const char* key;
        TSearchKind kind;
        bool found;
        int record;
    };
    // Record i has key K(2i), so K05 is missing between record 2 (K04) and record 3 (K06). In the
    // rows not found, record is a filler that is not compared.
    const Case cases[] = {
        {"K04", skEqual, true, 2},         {"K05", skEqual, false, 0},
        {"K05", skEqualOrAfter, true, 3},  {"K04", skEqualOrAfter, true, 2},
        {"K99", skEqualOrAfter, false, 0}, {"K04", skAfter, true, 3},
        {"K05", skAfter, true, 3},         {"K20", skAfter, false, 0},
        {"A", skAfter, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " kind " + std::to_string(c.kind));
        // Starts each search from record 7, so that a search without a result can be seen to leave
        // the position there.
        t.index->SetPhysicalRecNo(7);
        EXPECT_EQ(t.index->SearchKey(Bytes(Key100(c.key)), c.kind), c.found);
        EXPECT_EQ(t.index->PhysicalRecNo(), c.found ? c.record : 7);
    }
    t.index->SetPhysicalRecNo(4);
    // The sign is that of the given key against the position: K07 lies before record 4's K08.
    // First stands before all entries, so a key compares as greater there; Last stands behind
    // them, so it compares as less.
    EXPECT_EQ(t.index->CompareKey(Bytes(Key100("K08"))), 0);
    EXPECT_LT(t.index->CompareKey(Bytes(Key100("K07"))), 0);
    t.index->First();
    EXPECT_EQ(t.index->CompareKey(Bytes(Key100("K08"))), 1);
    t.index->Last();
    EXPECT_EQ(t.index->CompareKey(Bytes(Key100("K08"))), -1);
}

TEST_F(TreeTest, AnEntryThatIsNotThereRemovesNothing) {
    t.Append("Albumine");  // 1
    t.Append("Bore");      // 2
    // An index out of step with its table: the record's entry is not where its key says.
    t.Tag().DeleteKey(3, Bytes(Key100("Albumine")));
    // This key and this record number are both in the tag, but in different entries; an entry goes
    // only when both match.
    t.Tag().DeleteKey(2, Bytes(Key100("Albumine")));
    EXPECT_EQ(t.WalkRecords(), (std::vector<int>{1, 2}));
}

TEST(DamagedIndexTest, EachDamageGivesAClearErrorInsteadOfBeingFollowed) {
    // The layout of a tag of ten keys: tag header 4, root 10 (entry 0 -> leaf 8, extra -> 12).
    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
        std::string what;  // the finding, or a part of it where it names sizes
    };
    // Low byte first, the order in which GetLE32 reads.
    auto put32 = [](std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    const size_t header = 4 * 512, root = 10 * 512, left = 8 * 512, right = 12 * 512;
    // Child 2 is a block inside the file, but it lies before the tag header at block 4 and is
    // refused like one beyond the end. The loop turns the root's second pointer, one entry of 104
    // bytes further on, back to the root. Ten keys in the last leaf are just one above the limit
    // of nine.
    const Damage cases[] = {
        {"root outside", [&](std::string& b) { put32(b, header, 1000); },
         FormatMessage(kFoundPageOutsideFile, {"the root page", "1000", "EXAMEN"})},
        {"child outside", [&](std::string& b) { put32(b, root + 8, 2); },
         FormatMessage(kFoundPageOutsideFile, {"page pointer", "2", "EXAMEN"})},
        {"loop", [&](std::string& b) { put32(b, root + 8 + 104, 10); },
         FormatMessage(kFoundPageReachedTwice, {"10", "EXAMEN"})},
        {"first leaf overfull", [&](std::string& b) { put32(b, left, 50); },
         FormatMessage(kFoundPageOverfull, {"8", "EXAMEN", "50"})},
        {"last leaf overfull", [&](std::string& b) { put32(b, right, 10); },
         FormatMessage(kFoundPageOverfull, {"12", "EXAMEN", "10"})},
        {"keys per page", [&](std::string& b) { b[header + 14] = 2; },
         "gives sizes that do not fit a page"},
        {"entry length", [&](std::string& b) { b[header + 18] = 50; },
         "gives sizes that do not fit a page"},
        {"tag count", [&](std::string& b) { b[28] = 60; },
         FormatMessage(kFoundTooManyTags, {"60", "47"})},
        {"tag header outside", [&](std::string& b) { put32(b, 544, 5000); },
         FormatMessage(kFoundPageOutsideFile, {"the tag header", "5000", "EXAMEN"})},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("Kavelor.dbf");
        CreateTable(path);
        {
            // t lives in a block of its own, so that it is gone and the index written before the
            // file's bytes are read and changed.
            IndexedTable t;
            t.Open(path);
            for (int i = 1; i <= 10; ++i) t.Append(K(i));
            // The offsets above depend on this layout; if the root lay elsewhere, the damage would
            // hit other bytes.
            ASSERT_EQ(t.index->SelectedTag()->Root()->PageNo(), 10);
        }
        std::string mdx = readFile(dir.path() / "Kavelor.mdx");
        c.apply(mdx);
        writeFile(dir.path() / "Kavelor.mdx", mdx);
        TDbfFile table;
        OpenTable(table, path);
        // If nothing is thrown, this text stays and fails both checks below.
        std::string error = "(no error)";
        try {
            // Opening is inside the try as well, since some damage may be met there and some only
            // on the way through the pages, in one direction or the other.
            auto hook = OpenProductionIndex(table, table.IndexFileName());
            auto* index = dynamic_cast<TIndexFile*>(hook.get());
            index->SetIndexName("EXAMEN");
            index->First();
            while (index->Next()) {}
            index->Last();
            while (index->Prev()) {}
        } catch (const EDbfError& e) {
            error = e.what();
        }
        EXPECT_EQ(error.rfind(DamagedIndexPrefix(table.IndexFileName()), 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST(TagKindsTest, PrimaryUniqueAndDescendingTags) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    TDbfFile table;
    table.ProductionIndexOpener = OpenProductionIndex;
    OpenTable(table, path);
    TIndexFile* index = OpenIndex(table, "PRIME", "EXAMEN", ixExpression | ixPrimary, false);
    ASSERT_NE(index, nullptr);
    OpenIndex(table, "UNIQ", "EXAMEN", ixExpression | ixUnique, false);
    OpenIndex(table, "DESC", "EXAMEN", ixExpression | ixDescending, false);
    auto append = [&](const std::string& examen) {
        std::vector<uint8_t> rec(static_cast<size_t>(table.RecordSize()));
        table.InitRecord(rec.data());
        table.SetFieldText(*table.FieldDefs().Find("EXAMEN"), examen, rec.data());
        return table.Insert(rec.data());
    };
    // Selects the tag on the one index file the three share, so the selection stays changed after
    // the call.
    auto walk = [&](const char* tag) {
        index->SetIndexName(tag);
        std::vector<int> order;
        index->First();
        while (index->Next()) order.push_back(index->PhysicalRecNo());
        return order;
    };
    append("Fer");       // 1
    append("Albumine");  // 2
    try {
        append("Fer");
        ADD_FAILURE() << "a second Fer went into a primary tag";
    } catch (const EDbfError& e) {
        EXPECT_EQ(e.what(), FormatMessage(kKeyViolation, {"PRIME", "1", "Fer"}));
    }
    // The refused insert leaves no record, and the walks below show no entry of it in the other
    // tags.
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(walk("DESC"), (std::vector<int>{1, 2}));
    EXPECT_EQ(walk("UNIQ"), (std::vector<int>{2, 1}));
    // A deleted record leaves the primary tag only; its key may then be used again.
    table.DeleteRecord(1);
    EXPECT_EQ(walk("PRIME"), (std::vector<int>{2}));
    EXPECT_EQ(walk("DESC"), (std::vector<int>{1, 2}));
    EXPECT_EQ(append("Fer"), 3);
    EXPECT_EQ(walk("PRIME"), (std::vector<int>{2, 3}));
    // Record 1 is deleted but still holds Fer in this tag, so record 3 is left out of it.
    EXPECT_EQ(walk("UNIQ"),
              (std::vector<int>{2, 1}));  // a unique tag keeps the first record of a key
    // Descending turns the order of the keys, not that of equal ones: of the two Fer, record 1
    // still comes before record 3.
    EXPECT_EQ(walk("DESC"), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(CheckIndexFile(*index).empty());
}
