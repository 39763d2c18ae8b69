// Walks over a tag whose file took a one-byte damage: every walk ends, either complete or with
// the damaged-file error, in shared access (each step finds its place again by key) and in
// exclusive access, stepping alone or re-placed by its sequential number between steps as the
// grid does. A walk that hangs fails the test through an alarm.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IndexFixture.h"
#include "TempDir.h"
#include "dbf/DbfError.h"
#include "dbf/MemoFile.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

namespace {

// Turns a hang inside one call into a failure of the run.
void OnAlarm(int) {
    const char text[] = "\nA walk over a damaged index did not end.\n";
    ssize_t ignored = write(2, text, sizeof text - 1);
    (void)ignored;
    _exit(3);
}

struct AlarmGuard {
    explicit AlarmGuard(unsigned seconds) {
        signal(SIGALRM, OnAlarm);
        alarm(seconds);
    }
    ~AlarmGuard() { alarm(0); }
};

enum class TWalkKind { Forward, Backward, Replaced };

// Walks the whole tag; "complete", or the message of the error that stopped it.
std::string WalkToTheEnd(TIndexFile& index, TWalkKind kind) {
    constexpr int kRunaway = 100000;  // far more steps than the table has records
    try {
        int steps = 0;
        if (kind == TWalkKind::Backward) {
            index.Last();
            while (index.Prev())
                if (++steps > kRunaway) return "runaway";
        } else {
            index.First();
            while (index.Next()) {
                if (++steps > kRunaway) return "runaway";
                if (kind == TWalkKind::Replaced) index.SetSequentialRecNo(index.SequentialRecNo());
            }
        }
        return "complete";
    } catch (const EDbfError& e) {
        return e.what();
    }
}

std::string K(int i) { return "K0" + std::to_string(i); }

// The tag of ten keys K01..K10 (records 1 to 10): tag header 4, root 10 whose entry 0 names leaf
// 8 (K01..K05) and whose extra entry names leaf 12 (K06..K10). Entries are 104 bytes.
constexpr size_t kRoot = 10 * 512, kLeft = 8 * 512, kRight = 12 * 512;
constexpr size_t Entry(size_t page, int k) { return page + 8 + 104 * static_cast<size_t>(k); }
constexpr size_t KeyByte(size_t page, int k, int i) {
    return Entry(page, k) + 4 + static_cast<size_t>(i);
}

void MakeTable(const std::string& path, const std::vector<std::string>& keys) {
    CreateTable(path);
    IndexedTable t;
    t.Open(path);
    for (const std::string& k : keys) t.Append(k);
}

}  // namespace

TEST(DamagedIndexWalkTest, EveryWalkOverAOneByteDamageEndsCompleteOrWithTheDamagedError) {
    std::vector<std::string> distinct;
    for (int i = 1; i <= 9; ++i) distinct.push_back(K(i));
    distinct.push_back("K10");
    const std::vector<std::string> equal(4, "Albumine");
    struct Damage {
        const char* name;
        const std::vector<std::string>* keys;
        size_t at;
        char byte;
        const char* shared;  // the error the shared forward walk must give, or nullptr
    };
    const Damage cases[] = {
        // The step or, once the walk is read again from the root, the measure of the tree names it.
        {"leaf key raised", &distinct, KeyByte(kLeft, 2, 0), '\xFF', "key of record 4 on page 8"},
        {"leaf key lowered", &distinct, KeyByte(kLeft, 3, 0), '\0', nullptr},
        {"leaf key padding raised", &distinct, KeyByte(kLeft, 1, 40), '\xFF', nullptr},
        {"last key of a leaf raised", &distinct, KeyByte(kLeft, 4, 0), '\xFF', nullptr},
        {"first key of the next leaf lowered", &distinct, KeyByte(kRight, 0, 0), '\0', nullptr},
        {"inner key lowered", &distinct, KeyByte(kRoot, 0, 0), '\0', nullptr},
        {"inner key raised", &distinct, KeyByte(kRoot, 0, 0), '\xFF', nullptr},
        {"inner key below its child's keys", &distinct, KeyByte(kRoot, 0, 2), '3', nullptr},
        {"record number of another entry", &distinct, Entry(kLeft, 1), '\x01', nullptr},
        {"record number of no record", &distinct, Entry(kLeft, 3), '\x63', nullptr},
        {"record number 0", &distinct, Entry(kRight, 2), '\0', nullptr},
        {"record number huge", &distinct, Entry(kRight, 4) + 3, '\xFF', nullptr},
        {"record number twice among equal keys", &equal, Entry(kLeft, 2), '\x01',
         "a walk of tag EXAMEN passes more entries than the pages of the file hold"},
    };
    const TWalkKind kinds[] = {TWalkKind::Forward, TWalkKind::Backward, TWalkKind::Replaced};
    AlarmGuard guard(60);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("Kavelor.dbf");
        const bool equalKeys = c.keys == &equal;
        MakeTable(path, *c.keys);
        std::string mdx = readFile(dir.path() / "Kavelor.mdx");
        ASSERT_LT(c.at, mdx.size());
        ASSERT_NE(mdx[c.at], c.byte);
        mdx[c.at] = c.byte;
        writeFile(dir.path() / "Kavelor.mdx", mdx);
        // Shared access read only: a writing open puts right what it can (the record number
        // twice), and these walks are about the damage as found.
        for (TPagedFileMode mode : {pfReadOnly, pfExclusiveOpen}) {
            TDbfFile table;
            OpenTable(table, path, mode);
            auto hook = OpenProductionIndex(table, table.IndexFileName());
            auto* index = dynamic_cast<TIndexFile*>(hook.get());
            ASSERT_NE(index, nullptr);
            index->SetIndexName("EXAMEN");
            if (!equalKeys) {
                ASSERT_EQ(index->SelectedTag()->Root()->PageNo(), 10);
            }
            for (TWalkKind kind : kinds) {
                SCOPED_TRACE(mode == pfReadOnly ? "shared" : "exclusive");
                SCOPED_TRACE(static_cast<int>(kind));
                const std::string outcome = WalkToTheEnd(*index, kind);
                if (outcome != "complete") {
                    EXPECT_EQ(outcome.rfind(DamagedIndexPrefix(table.IndexFileName()), 0), 0u)
                        << outcome;
                }
                if (c.shared && mode == pfReadOnly && kind != TWalkKind::Backward) {
                    EXPECT_NE(outcome.find(c.shared), std::string::npos) << outcome;
                }
            }
        }
    }
}

TEST(DamagedIndexWalkTest, ASoundTagIsWalkedWholeInBothDirectionsAndAfterEveryRePlacing) {
    TempDir dir;
    const std::string path = dir.file("Kavelor.dbf");
    std::vector<std::string> keys;
    // Equal keys across several leaves, and enough keys for three levels.
    for (int i = 0; i < 300; ++i)
        keys.push_back(i % 7 == 0 ? std::string("Albumine") : "E" + std::to_string(i % 120));
    MakeTable(path, keys);
    AlarmGuard guard(60);
    for (TPagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
        IndexedTable t;
        t.Open(path, mode);
        EXPECT_EQ(t.Walk().size(), keys.size());
        int back = 0;
        t.index->Last();
        while (t.index->Prev()) ++back;
        EXPECT_EQ(back, static_cast<int>(keys.size()));
        EXPECT_EQ(WalkToTheEnd(*t.index, TWalkKind::Replaced), "complete");
        // Back and forth over the same records, or forward again and again from a place the
        // cursor is put back to, far longer than the table, is no damage.
        t.index->First();
        ASSERT_TRUE(t.index->Next());
        for (int i = 0; i < 5000; ++i) {
            ASSERT_TRUE(t.index->Next());
            ASSERT_TRUE(t.index->Prev());
        }
        for (int i = 0; i < 5000; ++i) {
            t.index->SetSequentialRecNo(1);
            ASSERT_TRUE(t.index->Next());
            ASSERT_TRUE(t.index->Next());
        }
    }
}

TEST(DamagedIndexWalkTest, MessagesNameTheFilesInTheProgramsCodePage) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "\xC3\x89lodie");  // "Élodie" in UTF-8
    const std::string path = (dir.path() / "\xC3\x89lodie" / "Kavelor.dbf").string();
    MakeTable(path, {"K01", "K02", "K03", "K04"});
    std::string mdx = readFile(dir.path() / "\xC3\x89lodie" / "Kavelor.mdx");
    const size_t keysPerPage = 9;
    mdx[kLeft] = static_cast<char>(keysPerPage + 1);  // the only leaf, page 8: too many keys
    writeFile(dir.path() / "\xC3\x89lodie" / "Kavelor.mdx", mdx);
    std::remove((dir.path() / "\xC3\x89lodie" / "Kavelor.dbt").c_str());

    TDbfFile table;
    table.ProductionIndexOpener = OpenProductionIndex;
    std::string error = "(no error)";
    try {
        OpenTable(table, path);
    } catch (const EDbfError& e) {
        error = e.what();
    }
    const std::string ansiFolder = "\xC9lodie";  // "Élodie" in Windows-1252
    EXPECT_NE(error.find("Index file "), std::string::npos) << error;
    EXPECT_NE(error.find("/" + ansiFolder + "/Kavelor.mdx damaged: "), std::string::npos) << error;

    // The table alone, its memo file missing: storing a memo names that file the same way.
    TDbfFile bare;
    OpenTable(bare, path);
    int64_t block = 0;
    error = "(no error)";
    try {
        bare.MemoFile()->WriteMemo(block, 0, "texte");
    } catch (const EDbfError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find(kMemoFileNotFound.substr(0, kMemoFileNotFound.find('%'))),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("/" + ansiFolder + "/Kavelor.dbt\"."), std::string::npos) << error;
}
