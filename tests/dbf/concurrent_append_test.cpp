// Programs appending to one indexed table at the same moment, as separate processes (handles of
// one process cannot interleave inside an append): every record is stored once under a number of
// its own, the tag holds exactly one key per record, in order, and a program that only reads the
// tag meanwhile never meets a page that is not there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ChildPrograms.h"
#include "IndexFixture.h"
#include "TempDir.h"
#include "dbf/DbfError.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

namespace {

constexpr int kAppenders = 3;
constexpr int kRecordsEach = 700;

// The name a program gives its i-th record: the programs write all over the tag, each in an
// order of its own. Every fifth append also renames the record appended two before, so that keys
// move (a delete and an insert of the key) while the others append.
std::string NameOf(char program, int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%04d", program, (i * 7919 + program * 31) % kRecordsEach);
    return name;
}
bool Renamed(int i) { return i + 2 < kRecordsEach && (i + 2) % 5 == 4; }

int Append(const std::string& path, char program, int startFd) {
    try {
        IndexedTable t;
        t.Open(path);
        AwaitStart(startFd);
        std::vector<int> numbers;
        for (int i = 0; i < kRecordsEach; ++i) {
            numbers.push_back(t.Append(NameOf(program, i)));
            if (i >= 2 && Renamed(i - 2)) {
                const std::string name = NameOf(program, i - 2) + "x";
                RetryWhileLocked([&] { t.SetExamen(numbers[i - 2], name); });
            }
        }
        t.table.Close();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "program %c: %s\n", program, e.what());
        return 1;
    }
}

// Walks and searches the tag while the others change it, until every record is there.
int Read(const std::string& path, int startFd) {
    try {
        IndexedTable t;
        t.Open(path);
        AwaitStart(startFd);
        const int total = kAppenders * kRecordsEach + 1;
        for (int round = 0; round < 100000 && t.table.RecordCount() < total; ++round) {
            t.index->First();
            for (int step = 0; step < 3 * total && t.index->Next(); ++step) {}
            t.index->SearchKey(Bytes(Key100(NameOf('B', round % kRecordsEach))), skEqualOrAfter);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reader: %s\n", e.what());
        return 1;
    }
}

}  // namespace

TEST(ConcurrentAppendTest, ProgramsAppendingAtOnceKeepEveryRecordAndKeyOnce) {
    TempDir dir;
    const std::string path = dir.file("Kavelor.dbf");
    CreateTable(path);
    {
        // The index file and its tag exist before the programs start; the handles close before
        // fork, so that each program's locks are its own.
        IndexedTable t;
        t.Open(path);
        t.Append("Graine");
    }

    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kAppenders; ++p) {
        const char program = static_cast<char>('A' + p);
        children.push_back(
            Spawn(start[0], start[1], [&](int fd) { return Append(path, program, fd); }));
    }
    children.push_back(Spawn(start[0], start[1], [&](int fd) { return Read(path, fd); }));
    close(start[0]);
    close(start[1]);  // go
    for (pid_t pid : children) EXPECT_TRUE(EndsWell(pid));

    std::map<std::string, int> expected = {{"Graine", 1}};
    for (int p = 0; p < kAppenders; ++p)
        for (int i = 0; i < kRecordsEach; ++i)
            ++expected[NameOf(static_cast<char>('A' + p), i) + (Renamed(i) ? "x" : "")];
    const int total = kAppenders * kRecordsEach + 1;

    // The header's count as the programs left it, before an open puts it right: other dBase
    // programs read it.
    EXPECT_EQ(U32At(readFile(path), 4), static_cast<uint32_t>(total));
    IndexedTable t;
    t.Open(path);
    EXPECT_EQ(t.table.RecordCount(), total);
    EXPECT_EQ(t.table.HeaderRecordCount(), static_cast<uint32_t>(total));
    std::map<std::string, int> found;
    std::vector<uint8_t> rec(kRecordSize);
    for (int n = 1; n <= t.table.RecordCount(); ++n) {
        ASSERT_EQ(t.table.ReadRecord(n, rec.data()), kRecordSize);
        EXPECT_EQ(rec[0], ' ') << "deletion flag of record " << n;
        ++found[ExamenOf(t.table, n)];
    }
    EXPECT_EQ(found, expected);

    const std::vector<std::string> faults = CheckIndexFile(*t.index);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(t.Walk().size(), static_cast<size_t>(total));

    // The file ends with the last record, or with the end-of-file mark after it.
    const std::string bytes = readFile(path);
    const size_t records = kHeaderSize + static_cast<size_t>(total) * kRecordSize;
    EXPECT_TRUE(bytes.size() == records || (bytes.size() == records + 1 && bytes.back() == '\x1A'))
        << bytes.size();
}
