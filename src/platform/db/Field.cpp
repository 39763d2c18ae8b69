/*
 * Gives callers text access to a data set's columns and picks the field class for each column
 * definition. Plain fields read and store their text through the owning data set, while blob
 * fields go through a stream that it opens. A plain write runs CheckCanWrite before WriteValue,
 * which uses the data set pointer unchecked. A read that finds no value returns false from
 * GetText, and IsNull and AsString build on that.
 */
#include "platform/db/Field.h"

#include "platform/db/DataSet.h"

namespace {

// Upper case of a 1252 letter; other bytes unchanged.
unsigned char UpperAnsi(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // In this range a small letter lies 32 above its capital, so 0xE9 becomes 0xC9. 0xF7 is the
    // division sign, not a letter.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    // These four break the distance of 32: 0xFF less 32 would give 0xDF, a different letter.
    switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
    }
}

}  // namespace

bool SameFieldName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAnsi(static_cast<unsigned char>(a[i])) !=
            UpperAnsi(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const char* FieldTypeName(TFieldType type) {
    switch (type) {
    case TFieldType::ftUnknown: return "Unknown";
    case TFieldType::ftString: return "String";
    case TFieldType::ftMemo: return "Memo";
    case TFieldType::ftSmallint: return "SmallInt";
    case TFieldType::ftInteger: return "Integer";
    case TFieldType::ftAutoInc: return "AutoInc";
    case TFieldType::ftLargeint: return "LargeInt";
    case TFieldType::ftFloat: return "Float";
    case TFieldType::ftCurrency: return "Currency";
    case TFieldType::ftBCD: return "BCD";
    case TFieldType::ftDate: return "Date";
    case TFieldType::ftDateTime: return "DateTime";
    case TFieldType::ftBoolean: return "Boolean";
    case TFieldType::ftBlob: return "Blob";
    case TFieldType::ftGraphic: return "Graphic";
    case TFieldType::ftBytes: return "Bytes";
    }
    // Reached only by a value outside the enumeration.
    return "Unknown";
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
    TFieldDef def;
    def.Name = std::move(name);
    def.DataType = type;
    def.Size = size;
    // Counted before the append, so the first definition gets 1 and 0 stays free to mean unbound.
    def.FieldNo = Count() + 1;
    def.Required = required;
    items_.push_back(std::move(def));
    // The reference points into the vector, so a later Add may invalidate it.
    return items_.back();
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
    for (const TFieldDef& def : items_)
        if (SameFieldName(def.Name, name)) return &def;
    return nullptr;
}

// --- TField

TField::TField(std::string fieldName, TFieldType dataType, int size)
    : fieldName_(std::move(fieldName)), dataType_(dataType), size_(size) {}

bool TField::GetText(std::string& out) const {
    out.clear();
    // The text is already cleared here, so an unbound field reads as null and AsString gives an
    // empty string.
    if (!dataSet_ || fieldNo_ == 0) return false;
    return dataSet_->GetFieldData(*this, out);
}

bool TField::IsNull() const {
    std::string value;
    return !GetText(value);
}

std::string TField::AsString() const {
    std::string value;
    GetText(value);
    return value;
}

void TField::CheckCanWrite() const {
    using namespace kavelor::db;
    // Must come first, because the later checks and their errors go through the data set.
    if (!dataSet_) DatabaseError(FormatMessage(kFieldHasNoDataSet, {fieldName_}));
    dataSet_->CheckActive();
    if (dataSet_->State() != dsEdit && dataSet_->State() != dsInsert) dataSet_->Error(kNotEditing);
    if (readOnly_) dataSet_->Error(FormatMessage(kFieldReadOnly, {fieldName_}));
}

// Call CheckCanWrite first. An empty optional means null, as Clear passes it, and differs from
// empty text. The value is stored before the change is announced.
void TField::WriteValue(std::optional<std::string_view> value) {
    dataSet_->SetFieldData(*this, value);
    dataSet_->FieldChanged(*this);
}

std::unique_ptr<TStream> TField::OpenStream(TBlobStreamMode mode) const {
    return dataSet_->CreateBlobStream(*this, mode);
}

void TField::SetAsString(std::string_view value) {
    CheckCanWrite();
    WriteValue(value);
}

void TField::Clear() {
    CheckCanWrite();
    WriteValue(std::nullopt);
}

void TStringField::SetAsString(std::string_view value) {
    CheckCanWrite();
    // A size of 0 sets no limit. With size 5, "ABCDEFG" is stored as "ABCDE"; bytes equal
    // characters in the 1252 code page.
    if (Size() > 0 && value.size() > static_cast<size_t>(Size()))
        value = value.substr(0, static_cast<size_t>(Size()));
    WriteValue(value);
}

// --- TBlobField: the engine's stream checks the state itself and tells the controls when a
// written stream is released.

bool TBlobField::GetText(std::string& out) const {
    out.clear();
    if (!DataSet() || FieldNo() == 0) return false;
    std::unique_ptr<TStream> stream = OpenStream(TBlobStreamMode::bmRead);
    if (!stream) return false;
    const int64_t size = stream->Size();
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    stream->SetPosition(0);
    // Trims to what was really read: if 10 bytes were announced and 7 arrive, the text keeps 7.
    out.resize(static_cast<size_t>(stream->Read(out.data(), size)));
    return !out.empty();
}

// Fetches the whole value to decide, and a blob of length zero counts as null.
bool TBlobField::IsNull() const {
    std::string value;
    return !GetText(value);
}

void TBlobField::SetAsString(std::string_view value) {
    if (!DataSet())
        kavelor::db::DatabaseError(
            kavelor::db::FormatMessage(kavelor::db::kFieldHasNoDataSet, {FieldName()}));
    DataSet()->CheckActive();
    if (ReadOnly())
        DataSet()->Error(kavelor::db::FormatMessage(kavelor::db::kFieldReadOnly, {FieldName()}));
    std::unique_ptr<TStream> stream = OpenStream(TBlobStreamMode::bmWrite);
    if (!stream) return;
    stream->Write(value.data(), static_cast<int64_t>(value.size()));
}

// The empty text still passes the owner, active and read-only checks before the stream is opened.
void TBlobField::Clear() { SetAsString({}); }

// The new field is unbound: its data set is null and its number 0 until the data set, a friend
// class, fills them in.
std::unique_ptr<TField> CreateDefaultField(const TFieldDef& def) {
    switch (def.DataType) {
    case TFieldType::ftString: return std::make_unique<TStringField>(def.Name, def.Size);
    case TFieldType::ftMemo: return std::make_unique<TMemoField>(def.Name);
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: return std::make_unique<TBlobField>(def.Name, def.DataType);
    default: return std::make_unique<TField>(def.Name, def.DataType, def.Size);
    }
}
