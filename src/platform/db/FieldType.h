#pragma once
// The value kinds of dataset fields. The table engine maps each type letter of a table file to
// one of them, and the dataset layer builds field objects from them.

enum class TFieldType {
    ftUnknown,
    ftString,    // text (C)
    ftMemo,      // memo text (M)
    ftSmallint,  // N or F without decimals, at most 4 digits
    ftInteger,   // binary integer (I)
    ftAutoInc,   // counting integer (+)
    ftLargeint,
    ftFloat,     // N or F otherwise; floating binary kinds
    ftCurrency,  // Y
    ftBCD,
    ftDate,      // D
    ftDateTime,  // T and level-7 timestamps
    ftBoolean,   // L
    ftBlob,      // B
    ftGraphic,   // G
    ftBytes,     // 0 (system fields)
};
