/*
 * Implements a table held in memory behind a dataset layer that drives it through overridden
 * methods. Rows and their ids sit in two parallel vectors that are sorted, grown and shrunk
 * together; an id stays with its row while the row's index may change. GetRecord moves the cursor
 * and copies a row into a buffer, field reads and writes touch the active buffer alone, and
 * InternalPost copies that buffer back and sorts again. The filter hides rows from fetching,
 * counting and searching without removing them.
 */
#include "MemDataSet.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace kavelor::test {

struct TMemDataSet::Buffer {
    TBookmarkFlag flag = bfCurrent;
    // 0 matches no row, since ids are handed out from 1.
    int64_t id = 0;
    std::vector<std::optional<std::string>> values;
};

namespace {
TMemDataSet::Row Blank(size_t n) { return TMemDataSet::Row(n); }

std::string Upper(std::string s) {
    // The cast keeps bytes such as 0xE9 from reaching toupper as negative values, which is
    // undefined behaviour.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// A memo value read or written whole; a write goes to the record buffer when released.
class TMemDataSet::BlobStream : public TMemoryStream {
public:
    // Keeps references, so the data set and the field must both outlive the stream.
    BlobStream(TMemDataSet& owner, const TField& field, bool write)
        : owner_(owner), field_(field), write_(write) {}
    ~BlobStream() override {
        if (!write_) {
            if (owner_.reportMemoReads_)
                owner_.DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field_));
            return;
        }
        std::string value(reinterpret_cast<const char*>(Memory()), static_cast<size_t>(Size()));
        // Stored before the event goes out, so that whatever reads the field in response gets the
        // new text.
        owner_.SetFieldData(field_, value);
        owner_.DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field_));
    }

private:
    TMemDataSet& owner_;
    const TField& field_;
    bool write_;
};

TMemDataSet::TMemDataSet(std::vector<TMemColumn> columns, std::vector<Row> rows)
    : TDataSet("Dbf1"), columns_(std::move(columns)), rows_(std::move(rows)) {
    // Short rows are filled with empty strings and long ones cut, so later code can index a row by
    // column without checking.
    for (Row& r : rows_) r.resize(columns_.size());
    ids_.resize(rows_.size());
    // Ids follow the order given, not key order: rows "b", "a" get 1 and 2, and after Sort ids_
    // holds 2, 1.
    for (int64_t& id : ids_) id = nextId_++;
    Sort();
}

// Closes while this class's overrides still exist; from the base destructor virtual calls would no
// longer reach them.
TMemDataSet::~TMemDataSet() { Close(); }

// Sorts a list of indexes, then rebuilds both vectors from it so that each id stays with its row.
// cursor_ is not adjusted: a caller that needs its row again must look it up by id, as
// InternalPost does.
void TMemDataSet::Sort() {
    std::vector<size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Upper(rows_[a][0]) < Upper(rows_[b][0]); });
    std::vector<Row> rows;
    std::vector<int64_t> ids;
    for (size_t i : order) {
        rows.push_back(rows_[i]);
        ids.push_back(ids_[i]);
    }
    rows_ = std::move(rows);
    ids_ = std::move(ids);
}

void TMemDataSet::SetFilter(std::optional<std::pair<int, std::string>> filter) {
    filter_ = std::move(filter);
    if (Active()) {
        CheckBrowseMode();
        Refresh();
        First();
    }
}

bool TMemDataSet::Accepted(int index) const {
    // An exact comparison, so case matters here although sorting and Locate ignore it. The column
    // number counts from 0, unlike FieldNo.
    return !filter_ || rows_[index][filter_->first] == filter_->second;
}

int TMemDataSet::IndexOfId(int64_t id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return static_cast<int>(i);
    return -1;
}

void TMemDataSet::InternalOpen() {
    for (const TMemColumn& c : columns_)
        MutableFieldDefs().Add(c.name, c.type, c.type == TFieldType::ftString ? c.size : 0);
    open_ = true;
    cursor_ = -1;
}

TRecordBuffer TMemDataSet::AllocRecordBuffer() {
    auto* b = new Buffer;
    b->values.resize(columns_.size());
    return reinterpret_cast<TRecordBuffer>(b);
}

void TMemDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
    delete reinterpret_cast<Buffer*>(buffer);
    buffer = nullptr;
}

// Steps over rows the filter hides. With three rows of which only row 1 is accepted, gmNext from
// -1 passes 0 and returns row 1; the next call passes 2, reaches 3 and reports grEOF.
TGetResult TMemDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
    const int n = static_cast<int>(rows_.size());
    switch (mode) {
    case gmNext:
        do ++cursor_;
        while (cursor_ < n && !Accepted(cursor_));
        if (cursor_ >= n) {
            // A step from n gives n + 1; pinning it back lets a single gmPrior reach the last row
            // again.
            cursor_ = n;
            return grEOF;
        }
        break;
    case gmPrior:
        do --cursor_;
        while (cursor_ >= 0 && !Accepted(cursor_));
        if (cursor_ < 0) {
            cursor_ = -1;
            return grBOF;
        }
        break;
    case gmCurrent:
        if (cursor_ < 0 || cursor_ >= n || !Accepted(cursor_)) return grError;
        break;
    }
    ++fetches_;
    auto* b = reinterpret_cast<Buffer*>(buffer);
    b->flag = bfCurrent;
    // The id, not the index, ties the buffer to its row, because a later sort may move the row.
    b->id = ids_[cursor_];
    for (size_t i = 0; i < columns_.size(); ++i) b->values[i] = rows_[cursor_][i];
    return grOK;
}

void TMemDataSet::InternalSetToRecord(TRecordBuffer buffer) {
    auto* b = reinterpret_cast<Buffer*>(buffer);
    // An inserted record has no stored row yet, so the cursor stays where it is.
    if (b->flag == bfInserted) return;
    const int index = IndexOfId(b->id);
    if (index >= 0) cursor_ = index;
}

void TMemDataSet::InternalGotoBookmark(int64_t bookmark) {
    const int index = IndexOfId(bookmark);
    if (index >= 0) cursor_ = index;
}

TBookmarkFlag TMemDataSet::GetBookmarkFlag(TRecordBuffer buffer) const {
    return reinterpret_cast<Buffer*>(buffer)->flag;
}
void TMemDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
    reinterpret_cast<Buffer*>(buffer)->flag = flag;
}
int64_t TMemDataSet::GetBookmarkData(TRecordBuffer buffer) const {
    return reinterpret_cast<Buffer*>(buffer)->id;
}
void TMemDataSet::SetBookmarkData(TRecordBuffer buffer, int64_t bookmark) {
    reinterpret_cast<Buffer*>(buffer)->id = bookmark;
}

void TMemDataSet::InternalInitRecord(TRecordBuffer buffer) {
    auto* b = reinterpret_cast<Buffer*>(buffer);
    b->id = 0;
    for (auto& v : b->values) v.reset();
}

// Stores the active buffer as a whole row, nulls becoming empty strings. A new record gets its id
// only here.
void TMemDataSet::InternalPost() {
    auto* b = reinterpret_cast<Buffer*>(GetActiveRecordBuffer());
    Row row = Blank(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) row[i] = b->values[i].value_or(std::string());
    int64_t id = b->id;
    if (State() == dsInsert) {
        id = nextId_++;
        rows_.push_back(row);
        ids_.push_back(id);
    } else {
        rows_[IndexOfId(id)] = row;
    }
    Sort();
    // The sort may have moved the row: renaming the first key from "Albumine" to "Zinc" can send
    // it from index 0 to the end. The id finds it again.
    cursor_ = IndexOfId(id);
    b->id = id;
}

void TMemDataSet::InternalDelete() {
    // The next record takes the deleted one's place under the cursor.
    rows_.erase(rows_.begin() + cursor_);
    ids_.erase(ids_.begin() + cursor_);
}

bool TMemDataSet::GetFieldData(const TField& field, std::string& value) {
    value.clear();
    auto* b = reinterpret_cast<Buffer*>(GetActiveRecordBuffer());
    if (!b) return false;
    // Field numbers start at 1. Rows cannot hold a null, so an empty string is reported as one.
    const auto& v = b->values[field.FieldNo() - 1];
    if (!v || v->empty()) return false;
    value = *v;
    return true;
}

void TMemDataSet::SetFieldData(const TField& field, std::optional<std::string_view> value) {
    auto* b = reinterpret_cast<Buffer*>(GetActiveRecordBuffer());
    if (!b) return;
    auto& v = b->values[field.FieldNo() - 1];
    if (value) v = std::string(*value);
    else v.reset();
}

std::unique_ptr<TStream> TMemDataSet::CreateBlobStream(const TField& field, TBlobStreamMode mode) {
    auto stream = std::make_unique<BlobStream>(*this, field, mode != TBlobStreamMode::bmRead);
    // Every mode but bmWrite starts with the field's present text, rewound so that reading begins
    // at its first byte; bmWrite starts empty.
    if (mode != TBlobStreamMode::bmWrite) {
        std::string value;
        GetFieldData(field, value);
        stream->Write(value.data(), static_cast<int64_t>(value.size()));
        stream->SetPosition(0);
    }
    return stream;
}

// Counts from 1 within the view: if the filter accepts rows 1 and 3, the record in row 3 has
// number 2. An inserted record, or one the filter hides, gives -1.
int TMemDataSet::GetRecNo() const {
    auto* b = reinterpret_cast<Buffer*>(ActiveBuffer());
    if (!b || b->flag == bfInserted) return -1;
    int number = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (!Accepted(i)) continue;
        ++number;
        if (ids_[i] == b->id) return number;
    }
    return -1;
}

int TMemDataSet::GetRecordCount() const {
    int count = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) count += Accepted(i);
    return count;
}

void TMemDataSet::InternalSetRecNo(int value) {
    int number = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        // number grows on accepted rows alone; a value outside 1 to the record count leaves the
        // cursor unmoved.
        if (Accepted(i) && ++number == value) {
            cursor_ = i;
            return;
        }
    }
}

bool TMemDataSet::Locate(std::string_view keyFields, std::string_view keyValue,
                         TLocateOptions options) {
    ++locates_;
    CheckBrowseMode();
    if (Upper(std::string(keyFields)) != Upper(columns_[0].name) || !(options & loPartialKey))
        return false;
    const std::string key = Upper(std::string(keyValue));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        // Rows are in the same capitalised order, so the first hit is the nearest: "fex" passes
        // "Ferritine" and stops at "Glucose".
        if (Accepted(i) && Upper(rows_[i][0]) >= key) {
            cursor_ = i;
            // Changing cursor_ does not touch the layer's buffers; Resync fetches them again
            // around the new row.
            Resync(rmExact | rmCenter);
            return true;
        }
    }
    return false;
}

}  // namespace kavelor::test
