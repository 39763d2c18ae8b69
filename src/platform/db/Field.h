#pragma once
// Field objects and field definitions of a dataset.
//
// A field definition (TFieldDef) describes one column as the open table has it; a field object
// (TField) is how callers read and write that column of the dataset's designated record (the
// current record, or the record under test while a filter runs). Field objects are either
// persistent (declared on the closed dataset and bound by name at every open, kept across
// closes) or default (created at open from the definitions when none is declared, destroyed at
// close). Values are text in the program's ANSI code page (1252).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldType.h"
#include "platform/db/Stream.h"

class TDataSet;

// The name the messages give a value kind ("String", "Memo", ...).
const char* FieldTypeName(TFieldType type);

// Field names compare ignoring case, letters of the ANSI code page (1252) included.
bool SameFieldName(std::string_view a, std::string_view b);

// One column of the open table.
struct TFieldDef {
    std::string Name;  // unique within the definitions
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;     // text length for strings; 0 for most other kinds
    int FieldNo = 0;  // 1-based position among the definitions
    bool Required = false;
};

class TFieldDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TFieldDef& operator[](int i) const { return items_[i]; }
    // Appends a definition with the next FieldNo.
    TFieldDef& Add(std::string name, TFieldType type, int size, bool required = false);
    // The definition of this name, ignoring case; nullptr when none.
    const TFieldDef* Find(std::string_view name) const;
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TFieldDef> items_;
};

class TField {
public:
    TField(std::string fieldName, TFieldType dataType, int size = 0);
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    int Size() const { return size_; }
    TDataSet* DataSet() const { return dataSet_; }
    // Position of the bound definition (1-based); 0 while the field is not bound.
    int FieldNo() const { return fieldNo_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // True when the designated record holds no value (also on an empty view).
    virtual bool IsNull() const;
    // The value as text; empty when null.
    std::string AsString() const;
    // The same into `out`, reusing its capacity (painting a grid row allocates nothing).
    // Returns false when the value is null.
    virtual bool GetText(std::string& out) const;
    // REQUIRES: the data set is in the edit or insert state (else EDatabaseError).
    virtual void SetAsString(std::string_view value);
    // Writes null.
    virtual void Clear();

protected:
    // Throws unless the field may be written now: bound, the data set editing or inserting.
    void CheckCanWrite() const;
    // Hands the value to the data set (which stores it and tells the linked controls).
    void WriteValue(std::optional<std::string_view> value);
    // The engine's stream over this field of the designated record.
    std::unique_ptr<TStream> OpenStream(TBlobStreamMode mode) const;

private:
    friend class TDataSet;
    std::string fieldName_;        // the column's name
    TFieldType dataType_;          // the kind this object reads and writes
    int size_;                     // declared length (strings: characters kept)
    TDataSet* dataSet_ = nullptr;  // owner, set when the field is declared or created
    int fieldNo_ = 0;              // bound definition, 0 when unbound
    bool readOnly_ = false;
};

// A character column. Writing cuts the text to Size characters.
class TStringField : public TField {
public:
    TStringField(std::string fieldName, int size)
        : TField(std::move(fieldName), TFieldType::ftString, size) {}
    void SetAsString(std::string_view value) override;
};

// A column whose value lives outside the record (the engine's blob stream): read and written as
// a whole through CreateBlobStream of the data set.
class TBlobField : public TField {
public:
    TBlobField(std::string fieldName, TFieldType dataType = TFieldType::ftBlob)
        : TField(std::move(fieldName), dataType, 0) {}
    bool IsNull() const override;  // empty value
    bool GetText(std::string& out) const override;
    void SetAsString(std::string_view value) override;
    void Clear() override;  // opens a write stream and releases it at once
};

// A memo column: text through the blob stream, translated by the engine.
class TMemoField : public TBlobField {
public:
    explicit TMemoField(std::string fieldName)
        : TBlobField(std::move(fieldName), TFieldType::ftMemo) {}
};

// Makes the field object a default field of this kind uses (string, memo, blob, else a plain
// text field).
std::unique_ptr<TField> CreateDefaultField(const TFieldDef& def);
