#pragma once
// Field definitions and record images made by hand for the expression compiler's tests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/DbfFieldDef.h"
#include "platform/text/CodePage.h"

namespace kavelor::test {

// The reference table's fields, with their offsets in a 1511-byte record.
inline TDbfFieldDefs ReferenceFields() {
    TDbfFieldDefs defs;
    int offset = 1;
    auto add = [&](const char* name, char letter, TFieldType type, int size) {
        TDbfFieldDef f;
        f.FieldName = name;
        f.NativeFieldType = letter;
        f.FieldType = type;
        f.Size = size;
        f.Offset = offset;
        offset += size;
        defs.Add(f);
    };
    add("EXAMEN", 'C', TFieldType::ftString, 100);
    add("ORIGINE", 'C', TFieldType::ftString, 100);
    for (const char* name : {"HOMMES1", "HOMMES2", "FEMMES1", "FEMMES2", "ENFANTS1", "ENFANTS2"})
        add(name, 'C', TFieldType::ftString, 200);
    add("REMARQUES", 'M', TFieldType::ftMemo, 10);
    add("EQUIVALENT", 'C', TFieldType::ftString, 100);
    return defs;
}

// Text in the program's ANSI code page from UTF-8 source text.
inline std::string Ansi(const std::string& utf8) {
    std::string out;
    if (!text::FromUtf8(text::kAnsiCodePage, utf8, out)) out = "<not ANSI>";
    return out;
}

// A blank record image with field values put in as bytes, left-aligned, padded with blanks.
class TRecordImage {
public:
    explicit TRecordImage(const TDbfFieldDefs& defs) : defs_(defs) {
        size_t size = 1;
        for (const TDbfFieldDef& f : defs)
            size = std::max(size, static_cast<size_t>(f.Offset + f.Size));
        bytes_.assign(size, ' ');
    }
    TRecordImage& Set(const std::string& field, const std::string& bytes) {
        const TDbfFieldDef* f = defs_.Find(field);
        std::memset(bytes_.data() + f->Offset, ' ', static_cast<size_t>(f->Size));
        std::memcpy(bytes_.data() + f->Offset, bytes.data(),
                    std::min(bytes.size(), static_cast<size_t>(f->Size)));
        return *this;
    }
    const uint8_t* data() const { return bytes_.data(); }

private:
    const TDbfFieldDefs& defs_;
    std::vector<uint8_t> bytes_;
};

}  // namespace kavelor::test
