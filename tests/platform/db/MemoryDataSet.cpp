/*
 * Runs a table cursor over a vector of records for the dataset layer. The layer holds opaque
 * buffers that are really MemBuffer objects: GetRecord moves position_ and copies a record into
 * one, field reads and writes touch that copy, and InternalPost stores it back. Editing, posting
 * an edit and deleting index records by position_ - 1, so the cursor must stand on a record by
 * then; InternalSetToRecord puts it back on a buffer's record.
 */
#include "MemoryDataSet.h"

namespace kavelor::test {

namespace {

// Buffer layout of this engine.
struct MemBuffer {
    // Doubles as the bookmark; -1 marks a buffer that GetRecord could not fill.
    int64_t recNo = -1;  // 1-based record number, 0 for a new record
    TBookmarkFlag flag = bfCurrent;
    std::string fields[3];  // NAME, CAT, NOTES
};

// Valid only for buffers made by AllocRecordBuffer.
MemBuffer& B(TRecordBuffer buffer) { return *reinterpret_cast<MemBuffer*>(buffer); }

}  // namespace

// The stream of the NOTES field: the buffer's text, written back when a writer lets it go.
class MemoBlobStream : public TMemoryStream {
public:
    MemoBlobStream(TMemoryDataSet& dataSet, const TField& field, std::string* target, bool write)
        : dataSet_(dataSet), field_(field), target_(target), write_(write) {
        // A writing stream starts empty, so what is written replaces the whole text instead of
        // extending it.
        if (!write) Write(target->data(), static_cast<int64_t>(target->size()));
        SetPosition(0);
    }
    // Written text reaches the record buffer only here, so that buffer must outlive the stream.
    // The event follows the assignment so that listeners read the new text.
    ~MemoBlobStream() override {
        if (!write_) return;
        target_->assign(reinterpret_cast<const char*>(Memory()), static_cast<size_t>(Size()));
        dataSet_.DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field_));
    }

private:
    TMemoryDataSet& dataSet_;
    const TField& field_;
    std::string* target_;
    bool write_;
};

void TMemoryDataSet::InternalOpen() {
    MutableFieldDefs().Add("NAME", TFieldType::ftString, 20);
    MutableFieldDefs().Add("CAT", TFieldType::ftString, 10);
    if (declareMemoAsString) MutableFieldDefs().Add("NOTES", TFieldType::ftString, 50);
    else MutableFieldDefs().Add("NOTES", TFieldType::ftMemo, 0);
    BindFields();
    if (failNextOpen) {
        // Reset before throwing, so only one open fails; open_ is still false at this point.
        failNextOpen = false;
        throw EAbort();
    }
    open_ = true;
    position_ = 0;
}

TRecordBuffer TMemoryDataSet::AllocRecordBuffer() {
    return reinterpret_cast<TRecordBuffer>(new MemBuffer);
}

void TMemoryDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
    // Deleted under its real type so that the strings are destroyed too.
    delete reinterpret_cast<MemBuffer*>(buffer);
    buffer = nullptr;
}

bool TMemoryDataSet::Accepts(TRecordBuffer buffer) {
    if (filterCategory.empty()) return true;
    // In the filter state field reads come from this buffer, not the current row. GetFieldData
    // drops trailing blanks, so a stored "A " matches the filter "A".
    const TDataSetState saved = SetTempState(dsFilter, buffer);
    const bool accepted = FieldByName("CAT").AsString() == filterCategory;
    RestoreState(saved);
    return accepted;
}

TGetResult TMemoryDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
    const int count = static_cast<int>(records.size());
    // Next and prior loop past rejected records. With three records and the second deleted, gmNext
    // from 1 tries 2, then returns 3; another call leaves position_ at 4 and gives grEOF, from
    // where gmPrior finds 3 again.
    for (;;) {
        if (mode == gmNext) {
            // Keeps repeated calls at the end, or a shrunken vector, from pushing the cursor
            // beyond count + 1.
            if (position_ > count) position_ = count;
            if (++position_ > count) {
                B(buffer).recNo = -1;
                return grEOF;
            }
        } else if (mode == gmPrior) {
            if (position_ < 1) position_ = 1;
            if (--position_ < 1) {
                B(buffer).recNo = -1;
                return grBOF;
            }
        }
        if (position_ < 1 || position_ > count) {
            B(buffer).recNo = -1;
            return grError;
        }
        const MemoryRecord& r = records[position_ - 1];
        MemBuffer& b = B(buffer);
        // The buffer is filled before the test because Accepts reads the category from it.
        b.fields[0] = r.name;
        b.fields[1] = r.category;
        b.fields[2] = r.notes;
        b.recNo = position_;
        b.flag = bfCurrent;
        if (!r.deleted && Accepts(buffer)) return grOK;
        // gmCurrent may not move to another record, so a deleted or filtered-out one is an error.
        if (mode == gmCurrent) {
            b.recNo = -1;
            return grError;
        }
    }
}

void TMemoryDataSet::InternalSetToRecord(TRecordBuffer buffer) {
    if (B(buffer).flag == bfInserted) return;  // a pending insertion has no place yet
    position_ = static_cast<int>(B(buffer).recNo);
}

TBookmarkFlag TMemoryDataSet::GetBookmarkFlag(TRecordBuffer buffer) const { return B(buffer).flag; }
void TMemoryDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
    B(buffer).flag = flag;
}
int64_t TMemoryDataSet::GetBookmarkData(TRecordBuffer buffer) const { return B(buffer).recNo; }
void TMemoryDataSet::SetBookmarkData(TRecordBuffer buffer, int64_t bookmark) {
    B(buffer).recNo = bookmark;
}

void TMemoryDataSet::InternalInitRecord(TRecordBuffer buffer) {
    MemBuffer& b = B(buffer);
    b.recNo = 0;
    for (std::string& f : b.fields) f.clear();
}

void TMemoryDataSet::InternalEdit() {
    // The change starts from the stored record.
    MemBuffer& b = B(ActiveBuffer());
    // Read again from the table, so changes made there since the buffer was filled are not
    // overwritten by old values.
    const MemoryRecord& r = records[position_ - 1];
    b.fields[0] = r.name;
    b.fields[1] = r.category;
    b.fields[2] = r.notes;
}

void TMemoryDataSet::InternalPost() {
    const MemBuffer& b = B(ActiveBuffer());
    MemoryRecord r{b.fields[0], b.fields[1], b.fields[2], false};
    if (State() == dsInsert) {
        // An insertion goes to the end wherever it was started: with five records it becomes
        // number 6, and the cursor follows it.
        records.push_back(r);
        position_ = static_cast<int>(records.size());
    } else {
        records[position_ - 1] = r;
    }
    ++writes;
}

void TMemoryDataSet::InternalDelete() {
    // Marked, not erased, so the record numbers that serve as bookmarks stay valid.
    records[position_ - 1].deleted = true;
    ++writes;
}

bool TMemoryDataSet::GetFieldData(const TField& field, std::string& value) {
    TRecordBuffer buffer = GetActiveRecordBuffer();
    value.clear();
    if (!buffer) return false;
    value = B(buffer).fields[field.FieldNo() - 1];
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // False means null, so an empty or all-blank text counts as null.
    return !value.empty();
}

void TMemoryDataSet::SetFieldData(const TField& field, std::optional<std::string_view> value) {
    TRecordBuffer buffer = GetActiveRecordBuffer();
    B(buffer).fields[field.FieldNo() - 1] = value ? std::string(*value) : std::string();
}

std::unique_ptr<TStream> TMemoryDataSet::CreateBlobStream(const TField& field,
                                                          TBlobStreamMode mode) {
    if (mode != TBlobStreamMode::bmRead && State() != dsEdit && State() != dsInsert)
        throw EDatabaseError(std::string(kavelor::db::kNotEditing));  // raised without the name
    TRecordBuffer buffer = GetActiveRecordBuffer();
    if (!buffer) return nullptr;
    return std::make_unique<MemoBlobStream>(*this, field, &B(buffer).fields[field.FieldNo() - 1],
                                            mode != TBlobStreamMode::bmRead);
}

int TMemoryDataSet::GetRecNo() const {
    TRecordBuffer buffer = GetActiveRecordBuffer();
    // A pending insertion has no number yet and reports 0.
    if (!buffer || B(buffer).flag != bfCurrent) return 0;
    return static_cast<int>(B(buffer).recNo);
}

}  // namespace kavelor::test
