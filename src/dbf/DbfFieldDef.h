#pragma once
// Field definitions of a table file, one per field descriptor of its header, in record order.
#include <string>
#include <vector>

#include "platform/db/FieldType.h"  // field kinds: the one platform/db header dbf takes

struct TDbfFieldDef {
    std::string FieldName;                         // upper case, at most 10 characters
    TFieldType FieldType = TFieldType::ftUnknown;  // value kind the dataset works with
    char NativeFieldType = 'C';                    // the descriptor's type letter, upper case
    int Size = 0;                                  // length in bytes in the record
    int Precision = 0;                             // decimal count (0 for C)
    bool Required = false;
    int Offset = 0;         // offset in the record image (the deletion flag is byte 0)
    int NullPosition = -1;  // bit in the FoxPro null-flags field; -1 when none

    bool IsMemo() const {
        return NativeFieldType == 'M' || NativeFieldType == 'B' || NativeFieldType == 'G';
    }
};

class TDbfFieldDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TDbfFieldDef& operator[](int i) const { return items_[i]; }
    TDbfFieldDef& operator[](int i) { return items_[i]; }
    // The field of this name (any case), or nullptr.
    const TDbfFieldDef* Find(const std::string& name) const;
    // Index of the field of this name (any case), or -1.
    int IndexOf(const std::string& name) const;
    TDbfFieldDef& Add(const TDbfFieldDef& def) {
        items_.push_back(def);
        return items_.back();
    }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TDbfFieldDef> items_;
};
