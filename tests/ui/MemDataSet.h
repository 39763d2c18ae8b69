#pragma once
// A small in-memory table under the real dataset layer, for driving the controls: records kept
// in the order of their first field (as an index on it orders them), an optional filter on one
// field's value, editing, deletion and a key search with the partial-key rule.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"

namespace kavelor::test {

struct TMemColumn {
    std::string name;
    TFieldType type = TFieldType::ftString;
    int size = 100;
};

class TMemDataSet : public TDataSet {
public:
    using Row = std::vector<std::string>;

    TMemDataSet(std::vector<TMemColumn> columns, std::vector<Row> rows);
    ~TMemDataSet() override;

    // Only rows whose field `column` equals `value` are in the view (nullopt: every row).
    void SetFilter(std::optional<std::pair<int, std::string>> filter);
    // The stored rows, in key order.
    const std::vector<Row>& Rows() const { return rows_; }
    bool IsSequenced() const override { return true; }
    // On the first field with the partial-key option: the first record of the view whose key is
    // equal to or after `value` (both compared in capitals), as an index search finds it; false,
    // nothing moved, when there is none. Other searches find nothing.
    bool Locate(std::string_view keyFields, std::string_view keyValue,
                TLocateOptions options) override;
    int LocateCount() const { return locates_; }  // searches asked so far
    int FetchCount() const { return fetches_; }   // records fetched by the layer so far
    // Makes the release of every memo stream, reading ones included, report a field change (as
    // an engine may): the controls must not read again without end.
    void SetReportMemoReads(bool value) { reportMemoReads_ = value; }

protected:
    void InternalOpen() override;
    void InternalClose() override { open_ = false; }
    bool IsCursorOpen() const override { return open_; }
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& buffer) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    void InternalFirst() override { cursor_ = -1; }
    void InternalLast() override { cursor_ = static_cast<int>(rows_.size()); }
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalGotoBookmark(int64_t bookmark) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
    int64_t GetBookmarkData(TRecordBuffer buffer) const override;
    void SetBookmarkData(TRecordBuffer buffer, int64_t bookmark) override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    void InternalPost() override;
    void InternalDelete() override;
    bool GetFieldData(const TField& field, std::string& value) override;
    void SetFieldData(const TField& field, std::optional<std::string_view> value) override;
    std::unique_ptr<TStream> CreateBlobStream(const TField& field, TBlobStreamMode mode) override;
    int GetRecNo() const override;
    int GetRecordCount() const override;
    void InternalSetRecNo(int value) override;

private:
    struct Buffer;
    class BlobStream;
    bool Accepted(int index) const;
    int IndexOfId(int64_t id) const;
    void Sort();

    std::vector<TMemColumn> columns_;
    std::vector<Row> rows_;     // key order
    std::vector<int64_t> ids_;  // bookmark of each row
    int64_t nextId_ = 1;
    std::optional<std::pair<int, std::string>> filter_;
    int cursor_ = -1;  // row index; -1 before the first, size after the last
    bool open_ = false;
    int fetches_ = 0;
    int locates_ = 0;
    bool reportMemoReads_ = false;
};

}  // namespace kavelor::test
