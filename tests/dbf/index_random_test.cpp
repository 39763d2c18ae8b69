// Thousands of appends, key changes and deletions in random order against a sorted model of the
// tag: after every batch the tag walks in the model's order and the file checks clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "IndexFixture.h"
#include "TempDir.h"

using namespace kavelor::test;

namespace {

// Applies the same random operations to a real index and to a plain list of ModelEntry, then
// compares the two. RunRandomised keeps one entry for each record and sorts a copy by key and then
// by order at every check. Deletions leave the model alone, because a deleted record keeps its key
// in the tag.
struct ModelEntry {
    std::string key;  // 100 bytes
    long order;       // when the key went in: equal keys keep this order
    int record;
};

void RunRandomised(TPagedFileMode mode, unsigned seed, int operations) {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    std::string dbf = readFile(path);
    dbf[29] = 0;  // binary order: the model sorts bytes
    writeFile(path, dbf);
    IndexedTable t;
    t.Open(path, mode);
    ASSERT_TRUE(t.index->Binary());

    std::mt19937 random(seed);
    // One to three of five letters give only 155 different keys, so equal keys are frequent and
    // their order is really tested.
    const char alphabet[] = "ABCDE";
    auto randomKey = [&] {
        std::string k;
        int length = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < length; ++i) k += alphabet[random() % 5];
        return k;
    };
    std::vector<ModelEntry> model;
    long clock = 0;
    // The result is used without a check against end(): every appended record has an entry and
    // none is removed.
    auto entryOf = [&](int record) {
        return std::find_if(model.begin(), model.end(),
                            [&](const ModelEntry& e) { return e.record == record; });
    };

    for (int op = 1; op <= operations; ++op) {
        int count = t.table.RecordCount();
        int choice = static_cast<int>(random() % 10);
        // The first 20 operations append, so count is above zero wherever it divides below.
        if (count < 20 || choice < 5) {
            std::string k = randomKey();
            int n = t.Append(k);
            model.push_back({Key100(k), clock++, n});
        } else if (choice < 9) {
            int n = 1 + static_cast<int>(random() % count);
            std::string k = randomKey();
            auto it = entryOf(n);
            // A changed key goes behind its equals and gets a new clock value; writing the same
            // key again must not move the entry.
            if (it->key != Key100(k)) {
                it->key = Key100(k);
                it->order = clock++;
            }
            t.SetExamen(n, k);
        } else {
            t.table.DeleteRecord(1 + static_cast<int>(random() % count));  // the key stays
        }
        if (op % 250 == 0 || op == operations) {
            SCOPED_TRACE("after operation " + std::to_string(op));
            std::vector<ModelEntry> sorted = model;
            std::sort(sorted.begin(), sorted.end(), [](const ModelEntry& x, const ModelEntry& y) {
                return x.key != y.key ? x.key < y.key : x.order < y.order;
            });
            std::vector<int> expected;
            for (auto& e : sorted) expected.push_back(e.record);
            ASSERT_EQ(t.WalkRecords(), expected);
            std::vector<int> backward;
            t.index->Last();
            while (t.index->Prev()) backward.push_back(t.index->PhysicalRecNo());
            // Walking back must meet the same records, equal keys included, in exactly the
            // opposite order.
            std::reverse(backward.begin(), backward.end());
            ASSERT_EQ(backward, expected);
            auto faults = CheckIndexFile(*t.index);
            ASSERT_TRUE(faults.empty()) << faults.front();
        }
    }
}

}  // namespace

TEST(IndexRandomTest, SharedAccessFollowsTheModel) {
    // The fixed seed makes a failing run repeat exactly.
    RunRandomised(pfReadWriteOpen, 20261220, 3000);
}

TEST(IndexRandomTest, ExclusiveAccessFollowsTheModel) { RunRandomised(pfExclusiveOpen, 7, 3000); }
