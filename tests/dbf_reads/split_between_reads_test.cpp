// A program walking a tag in shared access while another program splits a leaf between the
// walker's read of the page above and its read of that leaf: the page above, as read, does not
// name the split's new page yet, and the leaf, as read, has lost its upper half to it. The walk
// must meet every entry all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "IndexFixture.h"
#include "ReadInterposer.h"
#include "TempDir.h"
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
        TempDir dir;
        const std::string path = dir.file("Kavelor.dbf");
        CreateTable(path);
        IndexedTable writer;
        writer.Open(path);
        for (const std::string& k : kKeys) writer.Append(k);

        IndexedTable walker;
        walker.Open(path);
        TMdxPage* root = walker.Tag().Root();
        ASSERT_FALSE(root->IsLeaf());
        ASSERT_EQ(root->HighIndex(), 2);
        const std::string mdx = readFile(dir.path() / "Kavelor.mdx");
        const uint32_t split = root->EntryPointer(c.leaf);
        ASSERT_EQ(KeysOnPage(mdx, split), static_cast<uint32_t>(walker.Tag().KeysPerPage()));

        // The walk reads the leaf it begins in with the root; the leaf split is read when the
        // walk comes to it, after the root read again: the split comes just before that read.
        BeforeReadAt(static_cast<off_t>(split) * 512, [&] { writer.Append(c.added); });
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
