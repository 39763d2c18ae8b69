/*
 * Exercises TPagedFile, the layer that treats a file as a header followed by records of one
 * length, on small files built for each test. The tests open it, give it both lengths and then
 * check counts, offsets, locks, modes and write errors. Several of them use a second handle,
 * either another TPagedFile or a plain os::File, to play the other program, as a lock or an append
 * means something only when seen from outside. Others read the file's bytes back to tell what has
 * reached the disk from what is still held in memory.
 */
#include "dbf/PagedFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "TempDir.h"
#include "dataset/ReferenceTable.h"
#include "dbf/DbfError.h"

using namespace kavelor::dbf;

using kavelor::reference::kHeaderSize;
using kavelor::reference::kRecordSize;
using kavelor::test::TempDir;

namespace {

// Each test gets its own folder and file name, but no file until it makes one.
struct PagedFileTest : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("t.dbf");

    // A file of the reference table's header and record lengths.
    void MakeTable(int records, bool eofByte) {
        std::string bytes(kHeaderSize + kRecordSize * records, ' ');
        // Each header byte holds its own index (its low eight bits), so a test can recognise a
        // byte by its place: Header()[8] is 8.
        for (int i = 0; i < kHeaderSize; ++i) bytes[i] = static_cast<char>(i);
        if (eofByte) bytes += '\x1A';
        kavelor::test::writeFile(path, bytes);
    }
    void Configure(TPagedFile& f, TPagedFileMode mode) {
        f.FileName = path;
        f.Mode = mode;
    }
    // The file is opened first and then told its two lengths, from which counts and offsets
    // follow; nothing in the made-up header gives them.
    void OpenTable(TPagedFile& f, TPagedFileMode mode = pfReadWriteOpen) {
        Configure(f, mode);
        f.OpenFile();
        f.SetHeaderSize(kHeaderSize);
        f.SetRecordSize(kRecordSize);
    }
    // The failing write is a setting of the whole process; left on after a test that stops early,
    // it would hit the next one.
    void TearDown() override { kavelor::os::SetFailingWrite(0); }
};

TEST_F(PagedFileTest, MissingFileFailsOrIsCreatedInTheSharedCreateMode) {
    TPagedFile f;
    Configure(f, pfReadWriteOpen);
    try {
        f.OpenFile();
        FAIL() << "opened a missing file";
    } catch (const EFileNotFound& e) {
        EXPECT_EQ(std::string(e.what()), FormatMessage(kFileNotFound, {path}));
    }
    EXPECT_FALSE(f.Active());
    // The same object is used again after the failed open. Creating the file changes Mode, and
    // closing puts it back, so the next open expects an existing file.
    f.AutoCreate = true;
    f.OpenFile();
    EXPECT_EQ(f.Mode, pfReadWriteCreate);
    EXPECT_TRUE(f.NeedLocks());
    f.CloseFile();
    EXPECT_EQ(f.Mode, pfReadWriteOpen);
    EXPECT_TRUE(kavelor::os::FileExists(path));
}

TEST_F(PagedFileTest, MessagesNameTheFileInTheProgramsCodePage) {
    // A folder named with an accent, as French user names often are (UTF-8 on the system).
    TPagedFile f;
    f.FileName = dir.file("\xC3\x89lodie/t.dbf");
    f.Mode = pfReadWriteOpen;
    try {
        f.OpenFile();
        FAIL() << "opened a missing file";
    } catch (const EFileNotFound& e) {
        // The accented letter is two bytes, C3 89, in the file name and the single byte C9 in the
        // message.
        EXPECT_EQ(std::string(e.what()),
                  FormatMessage(kFileNotFound, {dir.file("\xC9lodie/t.dbf")}));
    }
}

TEST_F(PagedFileTest, RecordCountIgnoresTheEndOfFileByte) {
    MakeTable(10, true);  // 15464 bytes
    TPagedFile f;
    OpenTable(f);
    // The end byte is less than a whole record, so it does not count as an eleventh. Records are
    // numbered from 1, and record 3 starts two record lengths behind the header.
    EXPECT_EQ(f.RecordCount(), 10);
    EXPECT_TRUE(f.IsRecordPresent(10));
    EXPECT_FALSE(f.IsRecordPresent(11));
    EXPECT_EQ(f.Header()[8], 8);
    EXPECT_EQ(f.RecordOffset(1), kHeaderSize);
    EXPECT_EQ(f.RecordOffset(3), kHeaderSize + 2 * kRecordSize);
}

TEST_F(PagedFileTest, ReadsPastTheEndAndAtAShortTail) {
    // Made without the end byte, so that "abc" starts exactly where record 2 does.
    MakeTable(1, false);
    kavelor::test::writeFile(path, kavelor::test::readFile(path) + "abc");  // a cut second record
    TPagedFile f;
    OpenTable(f);
    std::string buffer(kRecordSize, 'x');
    EXPECT_EQ(f.ReadRecord(2, buffer.data()), 3);
    EXPECT_EQ(buffer.substr(0, 4), "abcx");  // the rest of the buffer is left as it was
    EXPECT_EQ(f.ReadRecord(3, buffer.data()), 0);
}

TEST_F(PagedFileTest, AnotherHandlesAppendIsSeenWithoutReopening) {
    MakeTable(2, false);
    TPagedFile a, b;
    OpenTable(a);
    OpenTable(b);
    // Asked before the append as well, so that a count b had kept from here would show up as wrong
    // afterwards.
    EXPECT_EQ(b.RecordCount(), 2);
    EXPECT_FALSE(b.IsRecordPresent(3));
    std::string record(kRecordSize, 'n');
    a.WriteRecord(3, record.data());
    EXPECT_EQ(b.RecordCount(), 3);
    EXPECT_TRUE(b.IsRecordPresent(3));
}

TEST_F(PagedFileTest, RecordLocksLieAtVirtualOffsetsBelowTheHeaderLock) {
    MakeTable(1, false);
    TPagedFile f;
    OpenTable(f);
    kavelor::os::File other;
    ASSERT_TRUE(
        other.Open(path, kavelor::os::Access::ReadWrite, kavelor::os::Share::DenyNone, false));
    ASSERT_TRUE(f.LockPage(5, false));
    // Page n is locked at 0xEFFFFFFE - n, so record 5 is at 0xEFFFFFF9 and page 0, the header, at
    // the top. These offsets are far beyond this small file, so none of its real bytes is locked.
    EXPECT_EQ(other.Lock(0xEFFFFFFELL - 5, 1), kavelor::os::LockResult::Violation);
    EXPECT_EQ(other.Lock(0xEFFFFFFELL, 1), kavelor::os::LockResult::Locked);  // header lock is free
    EXPECT_FALSE(f.LockPage(0, false));                                       // ... until taken
    f.UnlockPage(5);
    EXPECT_EQ(other.Lock(0xEFFFFFFELL - 5, 1), kavelor::os::LockResult::Locked);
    // A waiting lock retries until the holder lets go.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        other.Unlock(0xEFFFFFFELL, 1);
    });
    // An EXPECT, not an ASSERT: leaving the test here with the thread not joined would end the
    // whole program.
    EXPECT_TRUE(f.LockPage(0, true));
    release.join();
}

TEST_F(PagedFileTest, BlockFilesLockTheRealBytesOfTheirBlocks) {
    kavelor::test::writeFile(path, std::string(2048, '\0'));
    TPagedFile f;
    Configure(f, pfReadWriteOpen);
    f.VirtualLocks = false;
    // Blocks count from the start of the file, the header being block 0. Block 2 is therefore
    // bytes 1024 to 1535, and 2048 bytes give 4 blocks, not the 3 behind the header.
    f.RecordsAfterHeader = false;
    f.OpenFile();
    f.SetHeaderSize(512);
    f.SetRecordSize(512);
    kavelor::os::File other;
    ASSERT_TRUE(
        other.Open(path, kavelor::os::Access::ReadWrite, kavelor::os::Share::DenyNone, false));
    ASSERT_TRUE(f.LockPage(2, false));
    EXPECT_EQ(other.Lock(1024 + 511, 1), kavelor::os::LockResult::Violation);
    EXPECT_EQ(other.Lock(1536, 1), kavelor::os::LockResult::Locked);
    EXPECT_EQ(f.RecordCount(), 4);
}

TEST_F(PagedFileTest, TryExclusiveStaysSharedWhileAnotherHandleHasTheFileOpen) {
    MakeTable(1, false);
    TPagedFile a, b;
    OpenTable(a);
    OpenTable(b);
    a.TryExclusive();
    EXPECT_TRUE(a.NeedLocks());
    EXPECT_FALSE(a.InExclusivePhase());
    // The failed attempt leaves a open and shared, with its lengths as they were.
    EXPECT_EQ(a.HeaderSize(), kHeaderSize);
    b.CloseFile();
    a.TryExclusive();
    EXPECT_FALSE(a.NeedLocks());
    EXPECT_TRUE(a.InExclusivePhase());
    EXPECT_THROW(b.OpenFile(), EDbfError);  // nobody opens while it is exclusive
    EXPECT_NO_THROW(a.CheckExclusiveAccess());
    a.EndExclusive();
    EXPECT_TRUE(a.NeedLocks());
    EXPECT_EQ(a.Mode, pfReadWriteOpen);
    EXPECT_NO_THROW(b.OpenFile());
    EXPECT_THROW(a.CheckExclusiveAccess(), EDbfError);
}

TEST_F(PagedFileTest, HeaderWritesGoThroughAtOnceOnlyWhenShared) {
    MakeTable(1, false);
    for (TPagedFileMode mode : {pfReadWriteOpen, pfExclusiveOpen}) {
        TPagedFile f;
        OpenTable(f, mode);
        f.Header()[4] = 42;
        f.WriteHeader();
        std::string onDisk = kavelor::test::readFile(path);
        // One line checks both modes: the 42 must be on disk already when shared, and must not be
        // there yet when exclusive.
        EXPECT_EQ(onDisk[4] == 42, mode == pfReadWriteOpen);
        f.CloseFile();
        EXPECT_EQ(kavelor::test::readFile(path)[4], 42);
        // Takes the 42 away again; otherwise the exclusive round would find it on disk from the
        // round before. A space is 32.
        kavelor::test::writeFile(path, std::string(kHeaderSize + kRecordSize, ' '));
    }
}

TEST_F(PagedFileTest, AWriteThatStoresNothingSetsWriteErrorUntilReset) {
    MakeTable(1, false);
    TPagedFile f;
    OpenTable(f);
    std::string record(kRecordSize, 'r');
    // The very next write fails. WriteRecord does not throw but sets the flag, and the good write
    // after it does not clear the flag, though its record is stored, as the final count of 2
    // shows.
    kavelor::os::SetFailingWrite(1);
    f.WriteRecord(2, record.data());
    EXPECT_TRUE(f.WriteError());
    EXPECT_EQ(f.RecordCount(), 1);
    f.WriteRecord(2, record.data());
    EXPECT_TRUE(f.WriteError());
    f.ResetError();
    EXPECT_FALSE(f.WriteError());
    EXPECT_EQ(f.RecordCount(), 2);
}

TEST_F(PagedFileTest, SetRecordCountCutsAndExtends) {
    MakeTable(3, true);
    TPagedFile f;
    OpenTable(f, pfExclusiveOpen);
    f.SetRecordCount(1);
    EXPECT_EQ(f.RecordCount(), 1);
    f.SetRecordCount(4);
    EXPECT_EQ(f.RecordCount(), 4);
    f.CloseFile();
    // Exactly four records and no byte more: the end byte went with the cut and is not put back.
    EXPECT_EQ(kavelor::test::readFile(path).size(), size_t(kHeaderSize) + 4 * kRecordSize);
}

}  // namespace
