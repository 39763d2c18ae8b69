// Two handles on one table play two programs: their record and header locks exclude each other.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "TempDir.h"
#include "dbf/DbfError.h"
#include "platform/os/File.h"

using namespace kavelor::dbf;

using namespace kavelor::test;

namespace {

struct TableSharingTest : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("Kavelor.dbf");
    TDbfFile a, b;

    void SetUp() override {
        CreateTable(path);
        OpenTable(a, path);
        OpenTable(b, path);
    }
    void TearDown() override { kavelor::os::SetFailingWrite(0); }
};

TEST_F(TableSharingTest, ARecordLockedByOneHandleRefusesTheOther) {
    AppendRecords(a, 2);
    std::vector<uint8_t> rec(kRecordSize), other(kRecordSize);
    a.LockRecord(2, rec.data());
    try {
        b.LockRecord(2, other.data());
        FAIL() << "locked twice";
    } catch (const EDbfError& e) {
        EXPECT_EQ(e.what(), kRecordLocked);
    }
    b.LockRecord(1, other.data());  // another record is free
    b.CancelRecord(1);
    a.UnlockRecord(2, rec.data());
    b.LockRecord(2, other.data());
    b.CancelRecord(2);
}

TEST_F(TableSharingTest, AppendsOfOneHandleAreSeenAndNumberedApart) {
    AppendRecords(a, 3);
    EXPECT_EQ(b.RecordCount(), 3);
    EXPECT_EQ(ExamenOf(b, 3), "E3");

    // While `a` holds the lock of record 4 (its append in progress), `b` takes record 5.
    ASSERT_TRUE(a.LockPage(4, false));
    std::vector<uint8_t> rec(kRecordSize);
    b.InitRecord(rec.data());
    EXPECT_EQ(b.Insert(rec.data()), 5);
    a.UnlockPage(4);

    for (int i = 0; i < 3; ++i) {
        a.InitRecord(rec.data());
        int na = a.Insert(rec.data());
        int nb = b.Insert(rec.data());
        EXPECT_NE(na, nb);
    }
    EXPECT_EQ(a.RecordCount(), 11);
    TDbfFile c;
    OpenTable(c, path);
    EXPECT_EQ(c.HeaderRecordCount(), 11u);
}

TEST_F(TableSharingTest, AFailedWriteDuringAnAppendTakesTheCountBack) {
    AppendRecords(a, 10);
    // The append writes its record (with the end byte), then the header: either may fail.
    for (int failing = 1; failing <= 2; ++failing) {
        kavelor::os::SetFailingWrite(failing);
        try {
            AppendRecords(a, 1, 100);
            FAIL() << "write " << failing << " failed unnoticed";
        } catch (const EDbfWriteError& e) {
            EXPECT_EQ(e.what(), kWriteFailed);
        }
        kavelor::os::SetFailingWrite(0);
        EXPECT_FALSE(a.WriteError());
        EXPECT_EQ(a.RecordCount(), 10) << failing;
        EXPECT_EQ(U32At(readFile(path), 4), 10u) << failing;
        EXPECT_EQ(b.RecordCount(), 10);
    }
    AppendRecords(a, 1, 11);  // still usable
    EXPECT_EQ(a.RecordCount(), 11);
    EXPECT_EQ(ExamenOf(b, 11), "E11");
    EXPECT_EQ(U32At(readFile(path), 4), 11u);
}

TEST_F(TableSharingTest, ExclusivePhaseIsRefusedWhileAnotherHandleHasTheTable) {
    a.TryExclusive();
    EXPECT_TRUE(a.NeedLocks());
    EXPECT_FALSE(a.InExclusivePhase());
    b.Close();
    a.TryExclusive();
    EXPECT_FALSE(a.NeedLocks());
    EXPECT_FALSE(a.MemoFile()->NeedLocks());
    AppendRecords(a, 2);
    int64_t block = 0;
    a.MemoFile()->WriteMemo(block, 0, "pendant la phase exclusive");
    a.EndExclusive();
    EXPECT_TRUE(a.NeedLocks());
    EXPECT_TRUE(a.MemoFile()->NeedLocks());
    OpenTable(b, path);
    EXPECT_EQ(b.RecordCount(), 2);
    std::string text;
    b.MemoFile()->ReadMemo(block, text);
    EXPECT_EQ(text, "pendant la phase exclusive");
}

}  // namespace
