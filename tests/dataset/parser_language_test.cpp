// The general words over number, date, logical and text fields, constant folding, and the
// results an index key takes from the parser.
#include <gtest/gtest.h>

#include "ParserFixture.h"
#include "dataset/DbfParser.h"

using kavelor::test::Ansi;
using kavelor::test::ReferenceFields;
using kavelor::test::TRecordImage;

namespace {

// A table with one field of each kind the language reads.
TDbfFieldDefs MixedFields() {
    TDbfFieldDefs defs;
    // Byte 0 of a record holds the deletion mark, so fields begin at 1. The lambda advances the
    // offset by each size, which makes the order of the add calls the record's layout: COUNT at 1,
    // AMOUNT at 5, SEEN at 15, OK at 23, NAME at 24, SERIAL at 44.
    int offset = 1;
    auto add = [&](const char* name, char letter, TFieldType type, int size, int precision) {
        TDbfFieldDef f;
        f.FieldName = name;
        f.NativeFieldType = letter;
        f.FieldType = type;
        f.Size = size;
        f.Precision = precision;
        f.Offset = offset;
        offset += size;
        defs.Add(f);
    };
    add("COUNT", 'N', TFieldType::ftSmallint, 4, 0);
    add("AMOUNT", 'N', TFieldType::ftFloat, 10, 2);
    add("SEEN", 'D', TFieldType::ftDate, 8, 0);
    add("OK", 'L', TFieldType::ftBoolean, 1, 0);
    add("NAME", 'C', TFieldType::ftString, 20, 0);
    add("SERIAL", 'I', TFieldType::ftInteger, 4, 0);
    return defs;
}

struct ValueCase {
    const char* expression;  // UTF-8
    const char* expected;    // UTF-8: a text result, or "T"/"F" for a logical one
};

// Over the record COUNT "   5", AMOUNT "     12.50", SEEN 20240229, OK "T", NAME "Glucose",
// SERIAL 70000 (binary).
const ValueCase kValueCases[] = {
    {"COUNT + 1 = 6", "T"},
    {"COUNT * 2 + 1 = 11", "T"},  // "*" binds more tightly than "+"
    {"1 + COUNT * 2 = 11", "T"},
    {"COUNT - 2 - 1 = 2", "T"},  // equal operators group from the left
    {"20 / COUNT / 2 = 2", "T"},
    {"COUNT / 2 = 2", "T"},  // integer division
    {"COUNT / 0 = 0", "T"},  // a zero divisor gives 0, never a stop
    {"AMOUNT / 2 = 6.25", "T"},
    {"AMOUNT > COUNT", "T"},
    {"AMOUNT <= 12.4", "F"},
    {"COUNT <> 5", "F"},
    {"SERIAL = 70000", "T"},
    {"SERIAL * 100000 > 0", "F"},  // 32-bit integers wrap around
    {".5 + 1 = 1.5", "T"},
    {"$10 = 16", "T"},
    {"OK AND COUNT >= 5", "T"},
    {"NOT OK OR COUNT < 5", "F"},
    {"STR(AMOUNT, 8, 2)", "   12.50"},
    {"STR(COUNT)", "         5"},
    {"STR(AMOUNT, 4)", "  13"},
    {"STR(123456, 3)", "***"},
    {"STR(1 + 2)", "         3"},
    {"DTOS(SEEN)", "20240229"},
    {"SUBSTR(NAME, 2, 3)", "luc"},
    {"SUBS(NAME, 5)", "ose"},
    {"SUBSTR(NAME, 9, 5)", ""},
    {"SUBSTR(NAME, 0, 2)", "Gl"},
    {"upper(NAME) + LOWER('ÉTÉ')", "GLUCOSEété"},
    {"UPPERCASE('œuvre à façon')", "ŒUVRE À FAÇON"},
    {"NAME + STR(COUNT, 2)", "Glucose 5"},
};

class Value : public ::testing::TestWithParam<ValueCase> {};

}  // namespace

TEST_P(Value, ComputesOverTheRecord) {
    const ValueCase& c = GetParam();
    const TDbfFieldDefs defs = MixedFields();
    TDbfParser parser(defs);
    // These settings drop the trailing blanks of NAME. The one blank in "Glucose 5" therefore
    // comes from STR's width of 2, and SUBSTR(NAME, 9, 5) starts beyond the 7 letters and gives an
    // empty text.
    parser.SetFilterOptions(false, false);
    parser.ParseExpression(Ansi(c.expression));
    TRecordImage record(defs);
    record.Set("COUNT", "   5").Set("AMOUNT", "     12.50").Set("SEEN", "20240229");
    // The explicit length is needed because the last byte is zero and would end a plain literal
    // after three bytes. The bytes are little-endian: 0x00011170 is 70000.
    record.Set("OK", "T").Set("NAME", "Glucose").Set("SERIAL", std::string("\x70\x11\x01\x00", 4));
    // For the wrapping case, 70000 * 100000 is 7000000000, which leaves -1589934592 in 32 signed
    // bits, so "> 0" is false.
    const TExprValue& v = parser.Evaluate(record.data());
    // The type of the result decides how expected is read. There is no branch for a bare number,
    // so the rows put numbers in a comparison or in STR.
    if (v.Type == TExprType::etBoolean)
        EXPECT_EQ(v.AsBoolean ? "T" : "F", std::string(c.expected)) << c.expression;
    else EXPECT_EQ(std::string(v.AsString()), Ansi(c.expected)) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Cases, Value, ::testing::ValuesIn(kValueCases));

TEST(Language, BlankFieldsReadAsNullValues) {
    const TDbfFieldDefs defs = MixedFields();
    TDbfParser parser(defs);
    parser.SetFilterOptions(false, false);
    TRecordImage blank(defs);
    parser.ParseExpression("COUNT = 0 AND AMOUNT = 0.0 AND NOT OK AND NAME = ''");
    EXPECT_TRUE(parser.EvaluateFilter(blank.data()));
    // Parsing again replaces the earlier expression. A blank date becomes eight blanks, not an
    // empty text, although this parser trims text fields.
    parser.ParseExpression("DTOS(SEEN)");
    EXPECT_EQ(parser.Evaluate(blank.data()).AsString(), "        ");
    EXPECT_EQ(parser.ResultLength(), 8);
}

TEST(Language, ResultTypesAndLengths) {
    const TDbfFieldDefs defs = MixedFields();
    TDbfParser parser(defs);  // an index tag's defaults: raw text fields
    struct {
        const char* expression;
        TExprType type;
        int length;
    } cases[] = {
        {"COUNT", TExprType::etInteger, 4},
        {"SERIAL + 1", TExprType::etInteger, 4},
        {"AMOUNT", TExprType::etFloat, 8},
        {"SEEN", TExprType::etDateTime, 8},
        {"OK", TExprType::etBoolean, 1},
        {"NAME", TExprType::etString, 20},
        {"UPPER(NAME)", TExprType::etString, 20},
        {"DTOS(SEEN) + NAME", TExprType::etString, 28},
        {"STR(COUNT, 3)", TExprType::etString, 3},
        {"'abc'", TExprType::etString, 3},
        {"SUBSTR(NAME, SERIAL + 1, 30)", TExprType::etString, 20},  // binary 0 on the blank record
    };
    // Lengths are known right after parsing, before a record is given. DTOS(SEEN) + NAME adds 8
    // and 20 to make 28; the SUBSTR case starts at 0 + 1 and asks for 30 characters, but NAME has
    // just 20.
    for (const auto& c : cases) {
        parser.ParseExpression(c.expression);
        EXPECT_EQ(parser.ResultType(), c.type) << c.expression;
        EXPECT_EQ(parser.ResultLength(), c.length) << c.expression;
    }
}

TEST(Language, IndexKeyIsTheStoredFieldInPlace) {
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser key(defs);
    key.ParseExpression("EXAMEN");
    EXPECT_EQ(key.ResultType(), TExprType::etString);
    EXPECT_EQ(key.ResultLength(), 100);
    TRecordImage record(defs);
    record.Set("EXAMEN", Ansi("Fer sérique"));
    int length = 0;
    const char* bytes = key.ExtractFromBuffer(record.data(), length);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(bytes), record.data() + 1);  // no copy
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)),
              Ansi("Fer sérique") + std::string(89, ' '));

    TDbfFieldDefs mixed = MixedFields();
    TDbfParser number(mixed);
    // A product is stored nowhere in the record, so unlike EXAMEN's key the bytes returned here
    // are those of a computed double.
    number.ParseExpression("AMOUNT * 2");
    TRecordImage image(mixed);
    image.Set("AMOUNT", "      1.25");
    bytes = number.ExtractFromBuffer(image.data(), length);
    double value = 0;
    // Stops the test before memcpy reads 8 bytes from a shorter result.
    ASSERT_EQ(length, 8);
    std::memcpy(&value, bytes, 8);
    // 1.25 and 2.5 are exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(value, 2.5);
}

TEST(Language, ConstantSubtreesAreComputedOnce) {
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);
    parser.SetFilterOptions(false, false);
    // The left side folds to 'BIOCHIMIE' and 2 * 3 = 6 to true, which leaves UPPER(ORIGINE) as the
    // part that depends on the record.
    parser.ParseExpression("UPPER('bio' + 'chimie') = UPPER(ORIGINE) AND 2 * 3 = 6");
    TRecordImage record(defs);
    record.Set("ORIGINE", "Biochimie");
    EXPECT_TRUE(parser.EvaluateFilter(record.data()));
    parser.ParseExpression("STR(2 * 3)");  // wholly constant
    // With no width given, STR pads to 10 characters: nine blanks and the 6. An expression that
    // reads no field must still evaluate like the others.
    EXPECT_EQ(parser.Evaluate(record.data()).AsString(), "         6");
}
