#pragma once
// A small engine over records held in memory, under the real dataset layer, for the tests of the
// layer and of the controls over it. By default it is a table walked by its cursor: the records in
// their order in `records`, those marked deleted passed over, Delete marking the record, the
// record number and the bookmark a record's place in `records`. Its options give the engines the
// tests need besides: the order of an index on the first field with a key search, deletion that
// removes the record, a filter on one field's value, a read-only table, an open that fails.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataSet.h"

namespace kavelor::test {

// A field of the table: its name, its kind and, for a text field, its width.
struct TMemColumn {
    std::string name;
    TFieldType type = TFieldType::ftString;
    int size = 100;
};

// A record: the text of each field (Windows-1252 bytes) and its deletion mark.
struct TMemRecord {
    TMemRecord(std::initializer_list<std::string> fields = {}) : values(fields) {}
    static TMemRecord Deleted(std::initializer_list<std::string> fields) {
        TMemRecord record(fields);
        record.deleted = true;
        return record;
    }
    std::string& operator[](size_t i) { return values[i]; }
    const std::string& operator[](size_t i) const { return values[i]; }

    std::vector<std::string> values;
    bool deleted = false;
};

// The view holds only the records whose field `field` reads `value`; no filter while `field` is
// empty. The filter reads the record under test through the field objects in the layer's filter
// state, as a real engine's filter does.
struct TMemFilter {
    std::string field;
    std::string value;
};

class TMemDataSet : public TDataSet {
public:
    TMemDataSet(std::vector<TMemColumn> columns, std::vector<TMemRecord> records = {},
                std::string name = "Mem1");
    ~TMemDataSet() override { Close(); }

    // The table's fields, read at every open.
    std::vector<TMemColumn> columns;
    // The table. Tests change it underneath as another program changes a table file.
    std::vector<TMemRecord> records;

    // --- Options (key order before the open; the others at any time, a new filter shown by the
    // next Refresh)
    // The records are kept in the order of their first field compared in capitals (stable), as
    // an index on it orders them: sorted at the open and after every post.
    bool keyOrder = false;
    bool eraseOnDelete = false;  // Delete removes the record: the next one takes its place
    TMemFilter filter;
    bool readOnly = false;
    bool failNextOpen = false;  // the next open throws EAbort once its fields are bound
    // The release of every memo stream, reading ones included, reports a field change (as an
    // engine may): the controls must not read again without end.
    bool reportMemoReads = false;

    // --- What the layer asked so far
    int writes = 0;   // records stored by Post and Delete
    int fetches = 0;  // records fetched
    int locates = 0;  // searches

    bool IsSequenced() const override { return true; }
    // On the first field with the partial-key option: makes current the first record of the view
    // whose key is equal to or after `keyValue` (both compared in capitals), as an index search
    // finds it in key order; false, nothing moved, when there is none. Other searches find
    // nothing.
    bool Locate(std::string_view keyFields, std::string_view keyValue,
                TLocateOptions options) override;

    using TDataSet::BufferCount;
    using TDataSet::WindowActiveRecord;
    using TDataSet::WindowRecordCount;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return open_; }
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& buffer) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    void InternalFirst() override { position_ = 0; }
    void InternalLast() override { position_ = static_cast<int>(records.size()) + 1; }
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalGotoBookmark(int64_t bookmark) override { position_ = static_cast<int>(bookmark); }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
    int64_t GetBookmarkData(TRecordBuffer buffer) const override;
    void SetBookmarkData(TRecordBuffer buffer, int64_t bookmark) override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalDelete() override;
    // Text fields read without their trailing blanks, as a table's padded fields are.
    bool GetFieldData(const TField& field, std::string& value) override;
    void SetFieldData(const TField& field, std::optional<std::string_view> value) override;
    // Refuses to write outside the edit and insert states, with the layer's message (no name).
    std::unique_ptr<TStream> CreateBlobStream(const TField& field, TBlobStreamMode mode) override;
    bool GetCanModify() const override { return !readOnly; }
    int GetRecNo() const override;
    int GetRecordCount() const override { return static_cast<int>(records.size()); }
    void InternalSetRecNo(int value) override { position_ = value; }

private:
    class BlobStream;
    // Reads record `position` into `buffer`; true when the record is in the view.
    bool Fetch(int position, TRecordBuffer buffer);
    bool Accepts(TRecordBuffer buffer);
    // Sorts `records` into key order; returns where the record at `index` went.
    size_t Sort(size_t index);

    bool open_ = false;
    int position_ = 0;  // 1-based; 0: before the first record, size()+1: after the last
};

}  // namespace kavelor::test
