// Inserts of one program into leaves another program splits, deepens or fills between them: an
// insert that follows the pages it holds above the leaf, or images of them, must land where the
// whole path would, keep a unique tag's first record of a key, and leave the file checking clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "IndexFixture.h"
#include "TempDir.h"
#include "dbf/Mdx4Tag.h"
#include "dbf/MdxPage.h"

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

// What the three tags must hold for records appended by key, in the order appended.
void ExpectTagsHold(Handle& h, const std::map<std::string, std::vector<int>>& records) {
    std::vector<int> all, firsts, descending;
    for (auto& [key, numbers] : records) {
        all.insert(all.end(), numbers.begin(), numbers.end());
        firsts.push_back(numbers.front());
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        descending.insert(descending.end(), it->second.begin(), it->second.end());
    EXPECT_EQ(h.Walk("EXAMEN"), all);
    EXPECT_EQ(h.Walk("UNIQ"), firsts);
    EXPECT_EQ(h.Walk("DESC"), descending);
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

    for (Handle* h : {&a, &b}) ExpectTagsHold(*h, records);
    const std::vector<std::string> faults = CheckIndexFile(*a.index);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(SharedInsertTest, InsertsFollowingImagesAnotherProgramMadeOldLandInOrder) {
    // a keeps images of the inner pages its open read and its inserts read and wrote; between
    // a's inserts b splits the leaves and the pages above them, so that a's images lead it to
    // leaves that no longer hold its place, to the leaf before or after it, or to full leaves
    // whose split the page above, read again, must take.
    TempDir dir;
    const std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    Handle a, b;
    a.Open(path);
    b.Open(path);
    std::map<std::string, std::vector<int>> records;
    auto append = [&](Handle& h, int i) { records[Name(i)].push_back(h.Append(Name(i))); };
    for (int i = 0; i < 6000; i += 20) append(a, i);
    // Opened again, a holds images of the inner pages its open read.
    a.table.Close();
    a.Open(path);
    std::mt19937 random(15);
    // a's inserts that split a leaf reading no more than the leaf's page above
    int shortSplits = 0;
    for (int round = 0; round < 600; ++round) {
        const int64_t reads = a.index->IoStats().reads;
        const int64_t writes = a.index->IoStats().writes;
        append(a, static_cast<int>(random() % 6000));
        // Each tag: its header, a leaf, the page above it; a split writes the file header, the
        // tag header, the new page, the page above and the leaf cut, and the leaf gets its key.
        if (a.index->IoStats().reads - reads <= 9 && a.index->IoStats().writes - writes > 3)
            ++shortSplits;
        const int others = static_cast<int>(random() % 8);
        for (int j = 0; j < others; ++j) append(b, static_cast<int>(random() % 6000));
    }
    EXPECT_GT(shortSplits, 0);
    for (Handle* h : {&a, &b}) ExpectTagsHold(*h, records);
    const std::vector<std::string> faults = CheckIndexFile(*a.index);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(SharedInsertTest, AnInsertLedPastItsPlaceByAnImageTakesTheWholePath) {
    // An image of a page above may be any version of that page, or one read while another
    // program wrote it: it may lead an insert to the leaf after the one that holds its place.
    // There the leaf's first key is above the key, yet the place is in the leaf before: the
    // page above the leaf, read under the lock, must say so, or the pages above it when the leaf
    // is its page's first child.
    for (const bool firstChild : {false, true}) {
        SCOPED_TRACE(firstChild ? "the leaf first under its page" : "a leaf after another");
        TempDir dir;
        const std::string path = dir.file("Kavelor.dbf");
        CreateTable(path);
        IndexedTable a;
        a.Open(path);
        std::vector<std::string> names;
        for (int i = 0; i < 1500; ++i) names.push_back(Name(i * 20));
        for (const std::string& n : names) a.Append(n);

        // The pages from the file: the leftmost page two levels above the leaves (g) and, for
        // the leaf after another, its first page above leaves (u).
        const std::string mdx = readFile(dir.file("Kavelor.mdx"));
        const int length = a.Tag().EntryLength();
        auto page = [&](uint32_t block) { return mdx.substr(size_t(block) * 512, 1024); };
        auto bytes = [](const std::string& p) {
            return reinterpret_cast<const uint8_t*>(p.data());
        };
        auto keys = [&](const std::string& p) { return static_cast<int>(GetLE32(bytes(p))); };
        auto inner = [&](const std::string& p) {
            return MdxPageIsInner(bytes(p), keys(p), length);
        };
        auto child = [&](const std::string& p, int e) {
            return GetLE32(bytes(p) + 8 + size_t(e) * size_t(length));
        };
        auto keyAt = [&](const std::string& p, int e) {
            return p.substr(8 + size_t(e) * size_t(length) + 4, 6);
        };
        std::string header = page(a.Tag().HeaderBlock());
        std::vector<uint32_t> leftmost = {
            TMdxTagHeader(reinterpret_cast<uint8_t*>(header.data())).RootPage()};
        while (inner(page(leftmost.back()))) leftmost.push_back(child(page(leftmost.back()), 0));
        ASSERT_GE(leftmost.size(), 4u);  // root, ..., g, u, leaf
        // The page whose entry is made to lead past the place, its entry, and the leaf before.
        const uint32_t above = leftmost[leftmost.size() - (firstChild ? 3 : 2)];
        const std::string image = page(above);
        const int entry = 0;
        std::string before = page(child(image, entry));
        while (inner(before)) before = page(child(before, keys(before)));
        ASSERT_GE(keys(before), 2);
        // A key below the last of the leaf before and above the one before it.
        const int last = std::stoi(keyAt(before, keys(before) - 1).substr(1));
        const std::string key = Name(last - 1);
        ASSERT_GT(key, keyAt(before, keys(before) - 2));

        // a stands elsewhere (at the end), trusting the root; the image of the page, its entry's
        // key put below the key, is kept as if read.
        a.index->Last();
        std::string led = image;
        std::string lower = Key100(Name(last - 2));
        std::copy(lower.begin(), lower.end(), led.begin() + 8 + size_t(entry) * length + 4);
        const int depth = static_cast<int>(leftmost.size()) - (firstChild ? 2 : 1);
        a.Tag().KeepInnerImage(above, bytes(led), depth);

        names.push_back(key);
        std::sort(names.begin(), names.end());
        a.Append(key);
        std::vector<std::string> walked;
        for (auto& [n, k] : a.Walk()) walked.push_back(k);
        EXPECT_EQ(walked, names);
        const std::vector<std::string> faults = CheckIndexFile(*a.index);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}
