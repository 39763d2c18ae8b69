#pragma once
// The expression compiler of the table: the dataset's filter ("ORIGINE ='Hématologie'") and the
// key expressions of index tags are compiled once by a TDbfParser and evaluated on the record
// image of every record a walk meets, in place: field variables read the image directly, and
// every word writes into a buffer prepared at compile time.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dbf/DbfFieldDef.h"
#include "platform/text/CodePage.h"

// A malformed expression: brackets, operators, function arguments (English texts).
// Unknown fields, fields unfit for expressions and too long text results are EDbfError instead,
// which the dataset's open treats apart.
class EParserException : public std::runtime_error {
public:
    explicit EParserException(const std::string& message) : std::runtime_error(message) {}
};

// A number constant that does not convert: "'99999999999' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// The type of a value, with the letter of the word signatures.
enum class TExprType : char {
    etInteger = 'I',   // 32 bits
    etLargeInt = 'L',  // 64 bits
    etFloat = 'F',     // double
    etString = 'S',    // bytes in a code page
    etBoolean = 'B',
    etDateTime = 'D',  // days since 30 December 1899 with the time as fraction, in AsFloat
};

// One value: the result of a word, a constant or a field variable. A text is a view into a
// buffer the parser owns, or into the record image itself.
struct TExprValue {
    TExprType Type = TExprType::etInteger;
    union {
        int64_t AsLargeInt = 0;
        int32_t AsInteger;
        double AsFloat;
        bool AsBoolean;
    };
    const char* Str = "";  // etString: the text, not zero-terminated
    int32_t StrLength = 0;

    std::string_view AsString() const { return {Str, static_cast<size_t>(StrLength)}; }
    // Any number kind (I, L, F, D) as a double.
    double AsNumber() const;
};

class TDbfParser {
public:
    // The defaults of a new parser, those of an index tag: case-insensitive, raw string fields,
    // no partial match. `tableCodePage` is the code page of the record text.
    // REQUIRES: `fields` outlives the parser.
    explicit TDbfParser(const TDbfFieldDefs& fields, int tableCodePage = kavelor::text::kAnsiCodePage);
    ~TDbfParser();
    TDbfParser(const TDbfParser&) = delete;
    TDbfParser& operator=(const TDbfParser&) = delete;

    // Drops the previous compiled form, then compiles `text` (ANSI). A text that is empty after
    // trimming is not compiled. Throws EParserException, EConvertError or EDbfError; a failed
    // compilation leaves the parser without an expression and with an empty expression text.
    void ParseExpression(const std::string& text);
    bool HasExpression() const;
    const std::string& ExpressionText() const;  // the text last compiled

    // The result of the compiled expression on a record image (the deletion flag is byte 0).
    // REQUIRES: HasExpression(); `record` holds every field of the field definitions. The
    // value stays valid until the next evaluation or compilation (a raw text points into the
    // record image).
    const TExprValue& Evaluate(const uint8_t* record);

    // The filter's verdict: true when the first byte of the result is not zero (a logical result:
    // true). An empty expression accepts every record.
    bool EvaluateFilter(const uint8_t* record);

    // The result bytes of an evaluation, for the index key: a text's bytes, or a number's binary
    // form (4 bytes for I, 8 for L, F and D, 1 for B). `length` receives their count.
    // REQUIRES: as Evaluate.
    const char* ExtractFromBuffer(const uint8_t* record, int& length);

    TExprType ResultType() const;  // REQUIRES: HasExpression()
    // A text's length on the table's blank record; 4 for I, 1 for B, 8 for L, F and D.
    int ResultLength() const;  // REQUIRES: HasExpression()

    // Options; each change compiles the current expression again.
    bool CaseInsensitive() const;
    void SetCaseInsensitive(bool on);
    bool PartialMatch() const;  // "=" on strings accepts "*" at either end of its right side
    void SetPartialMatch(bool on);
    bool RawStringFields() const;  // text fields as stored, trailing blanks kept, no translation
    void SetRawStringFields(bool on);
    // The dataset's filter: raw string fields off, partial match unless `noPartialCompare`,
    // case-insensitive only with `caseInsensitive` (foCaseInsensitive, foNoPartialCompare).
    void SetFilterOptions(bool caseInsensitive, bool noPartialCompare);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
