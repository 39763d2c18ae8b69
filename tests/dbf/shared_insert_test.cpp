// Inserts of one program into leaves another program splits, deepens or fills between them: an
// insert that follows the pages it holds above the leaf must land where the whole path would,
// keep a unique tag's first record of a key, and leave the file checking clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "IndexFixture.h"
#include "TempDir.h"

using namespace kavelor::dbf;
using namespace kavelor::test;

namespace {

struct Handle {
    TDbfFile table;
    TIndexFile* index = nullptr;

    void Open(const std::string& path) {
        table.ProductionIndexOpener = OpenProductionIndex;
        OpenTable(table, path);
        index = OpenIndex(table, "EXAMEN", "EXAMEN", ixExpression, false);
        OpenIndex(table, "UNIQ", "EXAMEN", ixExpression | ixUnique, false);
        OpenIndex(table, "DESC", "EXAMEN", ixExpression | ixDescending, false);
    }
    int Append(const std::string& examen) {
        std::vector<uint8_t> rec(static_cast<size_t>(table.RecordSize()));
        table.InitRecord(rec.data());
        table.SetFieldText(*table.FieldDefs().Find("EXAMEN"), examen, rec.data());
        return table.Insert(rec.data());
    }
    std::vector<int> Walk(const char* tag) {
        index->SetIndexName(tag);
        std::vector<int> order;
        index->First();
        while (index->Next()) order.push_back(index->PhysicalRecNo());
        return order;
    }
};

std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%05d", i);
    return name;
}

}  // namespace

TEST(SharedInsertTest, InsertsBetweenAnotherProgramsSplitsAndNewLevelsLandInOrder) {
    TempDir dir;
    const std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    Handle a, b;
    a.Open(path);  // makes the tags while alone
    b.Open(path);
    std::map<std::string, std::vector<int>> records;  // by key, in the order appended
    auto append = [&](Handle& h, int i) { records[Name(i)].push_back(h.Append(Name(i))); };

    // A tree of several levels with room between its keys.
    for (int i = 0; i < 4000; i += 40) append(a, i);
    // a inserts into the middle of a leaf again and again while b splits that leaf, fills the
    // leaves around it and deepens the tree, inserting just before and after a's keys.
    int fewest = 1000;  // index pages read by a's second insert of a round
    for (int round = 0; round < 30; ++round) {
        const int at = 1000 + round * 7;
        append(a, at);
        const int64_t before = a.index->IoStats().reads;
        append(a, at + 2);  // beside the key just inserted: the same leaf, between its entries
        const int reads = static_cast<int>(a.index->IoStats().reads - before);
        fewest = std::min(fewest, reads);
        for (int j = 0; j < 12; ++j) append(b, at + 1 + (j % 3) + 2000 * (j % 2));
        append(a, at + 1);  // a key b holds already: the unique tag keeps b's record
    }
    // The short way was taken: the tag header and the leaf of each of the three tags alone.
    EXPECT_EQ(fewest, 6);

    std::vector<int> all, firsts;
    for (auto& [key, numbers] : records) {
        all.insert(all.end(), numbers.begin(), numbers.end());
        firsts.push_back(numbers.front());
    }
    std::vector<int> descending;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        descending.insert(descending.end(), it->second.begin(), it->second.end());
    for (Handle* h : {&a, &b}) {
        EXPECT_EQ(h->Walk("EXAMEN"), all);
        EXPECT_EQ(h->Walk("UNIQ"), firsts);
        EXPECT_EQ(h->Walk("DESC"), descending);
    }
    const std::vector<std::string> faults = CheckIndexFile(*a.index);
    EXPECT_TRUE(faults.empty()) << faults.front();
}
