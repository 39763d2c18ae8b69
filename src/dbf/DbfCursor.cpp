/*
 * Moves a bare record number, checking it against the file at each forward step.
 */
#include "dbf/DbfCursor.h"

void TDbfCursor::Last() {
    int count = file_.RecordCount();
    // With 5 records this is 6, so Prev lands on 5.
    recNo_ = count > 0 ? count + 1 : 0;
}

bool TDbfCursor::Next() {
    if (file_.IsRecordPresent(recNo_)) {
        ++recNo_;
        return file_.IsRecordPresent(recNo_);
    }
    recNo_ = file_.RecordCount() + 1;
    return false;
}

bool TDbfCursor::Prev() {
    if (recNo_ > 0) --recNo_;
    return recNo_ > 0;
}

int TDbfCursor::SequentialRecordCount() { return file_.RecordCount(); }
