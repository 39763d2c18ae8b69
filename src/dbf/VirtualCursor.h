#pragma once
// TVirtualCursor: a position in a table, walked in some order (physical order for TDbfCursor, key
// order for an index cursor). Positions are record numbers of the table file; sequential numbers
// count the positions of the cursor's own order.

class TVirtualCursor {
public:
    virtual ~TVirtualCursor() = default;

    virtual void First() = 0;  // before the first record
    virtual void Last() = 0;   // after the last record
    virtual bool Next() = 0;   // true when the new position is a record
    virtual bool Prev() = 0;   // true when the new position is a record

    virtual int PhysicalRecNo() = 0;
    virtual void SetPhysicalRecNo(int recNo) = 0;
    virtual int SequentialRecNo() = 0;
    virtual void SetSequentialRecNo(int recNo) = 0;
    virtual int SequentialRecordCount() = 0;
};
