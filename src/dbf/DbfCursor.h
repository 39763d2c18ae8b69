#pragma once
// TDbfCursor: walks a table file in physical order, for datasets without an active index.
#include "dbf/DbfFile.h"
#include "dbf/VirtualCursor.h"

// A cursor over the table in physical order; its position is a record number, 0 before the
// first record and RecordCount + 1 after the last. Deleted records count.
class TDbfCursor : public TVirtualCursor {
public:
    explicit TDbfCursor(TDbfFile& file) : file_(file) {}

    void First() override { recNo_ = 0; }
    void Last() override;
    bool Next() override;
    bool Prev() override;
    int PhysicalRecNo() override { return recNo_; }
    void SetPhysicalRecNo(int recNo) override { recNo_ = recNo; }
    int SequentialRecNo() override { return recNo_; }
    void SetSequentialRecNo(int recNo) override { recNo_ = recNo; }
    int SequentialRecordCount() override;

private:
    TDbfFile& file_;
    int recNo_ = 0;
};
