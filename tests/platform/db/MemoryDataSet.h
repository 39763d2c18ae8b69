#pragma once
// A small engine over records held in memory, for driving the dataset layer: it walks its
// records in order like a table cursor, passes over records marked deleted and applies a
// category filter inside the layer's temporary filter state (so the filter reads the record
// under test through the field objects, as a real engine's filter does).
#include <string>
#include <vector>

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

namespace kavelor::test {

struct MemoryRecord {
    std::string name;      // NAME, string 20
    std::string category;  // CAT, string 10
    std::string notes;     // NOTES, memo
    bool deleted = false;
};

class TMemoryDataSet : public TDataSet {
public:
    explicit TMemoryDataSet(std::vector<MemoryRecord> records = {}, std::string name = "Mem1")
        : TDataSet(std::move(name)), records(std::move(records)) {}
    ~TMemoryDataSet() override { Close(); }

    std::vector<MemoryRecord>
        records;                 // the "table"; tests change it underneath like another program
    std::string filterCategory;  // empty: no filter
    bool readOnly = false;
    bool failNextOpen = false;         // InternalOpen throws after filling the definitions
    bool declareMemoAsString = false;  // the table's NOTES column is a string column
    int writes = 0;                    // records stored by Post and Delete

    bool IsSequenced() const override { return true; }
    using TDataSet::BufferCount;
    using TDataSet::WindowActiveRecord;
    using TDataSet::WindowRecordCount;

protected:
    void InternalOpen() override;
    void InternalClose() override {
        open_ = false;
        position_ = 0;
    }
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
    bool GetFieldData(const TField& field, std::string& value) override;
    void SetFieldData(const TField& field, std::optional<std::string_view> value) override;
    std::unique_ptr<TStream> CreateBlobStream(const TField& field, TBlobStreamMode mode) override;
    bool GetCanModify() const override { return !readOnly; }
    int GetRecNo() const override;
    int GetRecordCount() const override { return static_cast<int>(records.size()); }
    void InternalSetRecNo(int value) override { position_ = value; }

private:
    friend class MemoBlobStream;
    bool Accepts(TRecordBuffer buffer);
    bool open_ = false;
    int position_ = 0;  // 0: before the first record; size()+1: after the last
};

}  // namespace kavelor::test
