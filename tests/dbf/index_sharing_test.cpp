// Two programs on one indexed table (two handles: their locks exclude each other as two
// processes' do): each one's next step and next search see the other's key changes.
#include <gtest/gtest.h>

#include "IndexFixture.h"
#include "TempDir.h"
#include "dbf/DbfError.h"
#include "platform/os/File.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

TEST(IndexSharingTest, TheOtherProgramsNextStepAndSearchSeeTheChange) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    IndexedTable a;
    a.Open(path);
    a.Append("Bore");      // 1
    a.Append("Dopamine");  // 2
    IndexedTable b;
    b.Open(path);

    b.index->First();
    ASSERT_TRUE(b.index->Next());
    EXPECT_EQ(b.index->PhysicalRecNo(), 1);
    a.Append("Cuivre");  // 3, between B's position and its next key
    ASSERT_TRUE(b.index->Next());
    EXPECT_EQ(b.index->PhysicalRecNo(), 3);
    EXPECT_TRUE(b.index->SearchKey(Bytes(Key100("Cuivre")), skEqual));

    // Enough keys from the other side for splits and a new level.
    for (int i = 0; i < 40; ++i) a.Append("Z" + std::to_string(100 + i));
    EXPECT_EQ(b.Walk().size(), 43u);
    EXPECT_TRUE(b.index->SearchKey(Bytes(Key100("Z139")), skEqual));
    EXPECT_EQ(b.index->PhysicalRecNo(), 43);

    // And back: b edits, a sees the key move.
    b.SetExamen(1, "Zzz");
    auto walk = a.Walk();
    ASSERT_EQ(walk.size(), 43u);
    EXPECT_EQ(walk.back(), (std::pair<int, std::string>{1, "Zzz"}));
    EXPECT_EQ(walk.front().first, 3);
    EXPECT_TRUE(CheckIndexFile(*a.index).empty());
    EXPECT_TRUE(CheckIndexFile(*b.index).empty());
}

// The entry a walk stands on moves away (another program edits the record's key): the step goes
// on from where the entry stood, passing no entry it has not met and going back over none, in
// either direction and whichever way the key moved.
TEST(IndexSharingTest, AStepFromAKeyThatAnotherProgramMovedGoesOnFromWhereItStood) {
    struct Case {
        const char* movedTo;
        bool forward;
        int next;  // the record the step reaches
    };
    const Case cases[] = {
        {"Cobalt", true, 3},   // behind Calcium: Calcium, not Dopamine after Cobalt
        {"Abcd", true, 3},     // before Acide: Calcium, not Acide again
        {"Cobalt", false, 1},  // Acide
        {"Abcd", false, 1},    // Acide, not nothing before Abcd
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movedTo) + (c.forward ? " forward" : " backward"));
        TempDir dir;
        std::string path = dir.file("Kavelor.dbf");
        CreateTable(path);
        IndexedTable a;
        a.Open(path);
        for (const char* k : {"Acide", "Bore", "Calcium", "Dopamine"}) a.Append(k);
        IndexedTable b;
        b.Open(path);
        ASSERT_EQ(b.index->SetPhysicalRecNo(2), 0);  // on Bore
        a.SetExamen(2, c.movedTo);
        ASSERT_TRUE(c.forward ? b.index->Next() : b.index->Prev());
        EXPECT_EQ(b.index->PhysicalRecNo(), c.next);
    }
}

TEST(IndexSharingTest, AnAppendWhoseIndexWriteFailsIsUndoneInTheIndexToo) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    IndexedTable t;
    t.Open(path);
    for (int i = 0; i < 9; ++i)
        t.Append("E" + std::to_string(i));  // a full leaf: the next append splits
    kavelor::os::SetFailingWrite(3);        // after the record and the header: an index page
    try {
        t.Append("E45");
        ADD_FAILURE() << "the append succeeded";
    } catch (const EDbfWriteError& e) {
        EXPECT_EQ(e.what(), kIndexWriteFailed);
    }
    kavelor::os::SetFailingWrite(0);
    EXPECT_EQ(t.table.RecordCount(), 9);
    EXPECT_EQ(t.Walk().size(), 9u);
    EXPECT_FALSE(t.index->IndexWriteError());
    // The table and its index go on.
    t.Append("E45");
    EXPECT_EQ(t.Walk().size(), 10u);
    EXPECT_TRUE(CheckIndexFile(*t.index).empty());
}

// A split that meets a damaged file (the header's next free block is no place for a page) fails
// with the damaged-index message and keeps none of its locks: another program can then lock
// every page of the index file instead of waiting until the first one closes it.
TEST(IndexSharingTest, ASplitThatMeetsADamagedFileReleasesItsLocks) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    IndexedTable a;
    a.Open(path);
    for (int i = 0; i < 40; ++i) a.Append("K" + std::to_string(100 + i));  // two levels
    IndexedTable b;
    b.Open(path);
    a.Walk();
    ASSERT_TRUE(a.Tag().Root() && !a.Tag().Root()->IsLeaf());
    // The next free block, bytes 32 to 35 of the index file's header, made far beyond any file.
    std::string bytes = readFile(a.table.IndexFileName());
    bytes.replace(32, 4, std::string("\xF0\xFF\xFF\xFF", 4));
    writeFile(a.table.IndexFileName(), bytes);

    std::string error;
    for (int i = 0; i < 40 && error.empty(); ++i) {
        try {
            a.Append("K" + std::to_string(200 + i));
        } catch (const EDbfError& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(error.rfind(DamagedIndexPrefix(a.table.IndexFileName()), 0), 0u) << error;
    const int blocks = static_cast<int>(bytes.size() / 512);
    for (int page = 0; page < blocks; ++page) {
        EXPECT_TRUE(b.index->LockPage(page, false)) << "page " << page;
        b.index->UnlockPage(page);
    }
}
