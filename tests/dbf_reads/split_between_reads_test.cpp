// A program walking a tag in shared access while another program splits a leaf between the
// walker's read of the page above and its read of that leaf: the page above, as read, does not
// name the split's new page yet, and the leaf, as read, has lost its upper half to it. The walk
// must meet every entry all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ForeignIndex.h"
#include "IndexFixture.h"
#include "ReadInterposer.h"
#include "TempDir.h"
#include "TwoPrograms.h"
#include "dbf/Bytes.h"

using namespace kavelor::test;

namespace {

// Three leaves under one root, the first two full: K10 ... K50, K60 ... K80 (each with the keys
// between put in last), K85 ... K97.
const std::vector<std::string> kKeys = {"K10", "K20", "K30", "K40", "K50", "K60", "K70", "K80",
                                        "K90", "K95", "K65", "K75", "K85", "K92", "K97", "K15",
                                        "K25", "K35", "K45", "K62", "K64", "K66", "K68"};

uint32_t KeysOnPage(const std::string& mdx, uint32_t page) {
    return GetLE32(reinterpret_cast<const uint8_t*>(mdx.data()) + page * 512);
}

}  // namespace

TEST(SplitBetweenReadsTest, AWalkReadingALeafJustSplitMeetsEveryEntry) {
    struct Case {
        const char* name;
        bool forward;
        int leaf;           // the leaf split (0, 1 or 2), which the walk comes to from another
        const char* added;  // the key whose insert splits it, in its middle
    };
    const Case cases[] = {
        {"forwards into the middle leaf", true, 1, "K63"},
        {"backwards into the first leaf", false, 0, "K22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPrograms programs(kKeys);
        TempDir& dir = programs.dir;
        IndexedTable& writer = programs.writer;
        IndexedTable& walker = programs.reader;
        TMdxPage* root = walker.Tag().Root();
        ASSERT_FALSE(root->IsLeaf());
        ASSERT_EQ(root->HighIndex(), 2);
        const std::string mdx = readFile(dir.path() / "Kavelor.mdx");
        const uint32_t split = root->EntryPointer(c.leaf);
        ASSERT_EQ(KeysOnPage(mdx, split), static_cast<uint32_t>(walker.Tag().KeysPerPage()));

        // The walk reads the leaf it begins in with the root; the leaf split is read when the
        // walk comes to it, after the root read again: the split comes just before that read.
        BeforeReadAt(dir.file("Kavelor.mdx"), static_cast<off_t>(split) * 512,
                     [&] { writer.Append(c.added); });
        std::vector<std::string> met;
        if (c.forward) walker.index->First();
        else walker.index->Last();
        while (c.forward ? walker.index->Next() : walker.index->Prev()) {
            const std::string key = walker.KeyText(walker.index->CurrentKey());
            if (key != c.added) met.push_back(key);
        }
        ASSERT_TRUE(ReadActionRan());

        std::vector<std::string> want = kKeys;
        std::sort(want.begin(), want.end());
        if (!c.forward) std::reverse(want.begin(), want.end());
        EXPECT_EQ(met, want);
        const std::vector<std::string> faults = CheckIndexFile(*writer.index);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

TEST(SplitBetweenReadsTest, ASearchReadingARootJustSplitUnderANewLevelFindsItsKey) {
    TempDir dir;
    const std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    IndexedTable writer;
    writer.Open(path);
    // Keys K1000, K1001 ... in ascending order until the root is a full inner page over leaves
    // of five keys: the next key's way down splits it under a new root, K1020 and on going to
    // the root's new right half.
    const int keysPerPage = writer.Tag().KeysPerPage();
    for (int i = 0;; ++i) {
        writer.Append("K" + std::to_string(1000 + i));
        const TMdxPage* root = writer.Tag().Root();
        if (!root->IsLeaf() && root->KeyCount() == keysPerPage - 1) break;
        ASSERT_LT(i, 200);
    }
    IndexedTable reader;
    reader.Open(path);
    const uint32_t root = static_cast<uint32_t>(reader.Tag().Root()->PageNo());

    // The place searched lies at the end of the leaf K1020 ... K1024, which the reader cannot
    // tell from that leaf alone: it reads the tag header, then the root, and the new level
    // comes in between, splitting the root the header named.
    BeforeReadAt(dir.file("Kavelor.mdx"), static_cast<off_t>(root) * 512,
                 [&] { writer.Append("K2000"); });
    EXPECT_TRUE(reader.index->SearchKey(Bytes(Key100("K1024x")), skEqualOrAfter));
    ASSERT_TRUE(ReadActionRan());
    ASSERT_NE(static_cast<uint32_t>(writer.Tag().Root()->PageNo()), root);
    EXPECT_EQ(reader.KeyText(reader.index->CurrentKey()), "K1025");
}

TEST(SplitBetweenReadsTest, AWalkReadingTheLastChildOfAnotherEnginesFullInnerPageMeetsEveryEntry) {
    TempDir dir;
    const std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    // K1000 ... K1099 under another engine's tree: leaves of nine keys, the first inner page
    // full (nine keys and the pointer to its last child, K1081 ... K1089, whose key has no room).
    std::vector<std::pair<int, std::string>> entries;
    {
        TDbfFile table;
        OpenTable(table, path, pfExclusiveOpen);
        std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
        for (int n = 1; n <= 100; ++n) {
            entries.emplace_back(n, "K" + std::to_string(999 + n));
            table.InitRecord(record.data());
            table.SetFieldText(*table.FieldDefs().Find("EXAMEN"), entries.back().second,
                               record.data());
            table.Insert(record.data());
        }
    }
    WriteForeignIndex(path, entries, 0x03);
    IndexedTable writer;
    writer.Open(path);
    IndexedTable walker;
    walker.Open(path);
    TMdxPage* root = walker.Tag().Root();
    ASSERT_EQ(root->HighIndex(), 1);
    root->SetEntry(0);
    TMdxPage* inner = root->Lower();
    ASSERT_EQ(inner->KeyCount(), walker.Tag().KeysPerPage());
    const uint32_t last = inner->EntryPointer(inner->HighIndex());

    // Backwards from the next inner page's first leaf, the walk reads the root, the full inner
    // page, then its last child: splitting that child, the writer splits the full page first.
    BeforeReadAt(dir.file("Kavelor.mdx"), static_cast<off_t>(last) * 512,
                 [&] { writer.Append("K1085x"); });
    std::vector<std::string> met;
    walker.index->Last();
    while (walker.index->Prev()) {
        const std::string k = walker.KeyText(walker.index->CurrentKey());
        if (k != "K1085x") met.push_back(k);
    }
    ASSERT_TRUE(ReadActionRan());
    std::vector<std::string> want;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) want.push_back(it->second);
    EXPECT_EQ(met, want);
}
