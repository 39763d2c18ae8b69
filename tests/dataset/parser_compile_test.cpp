// What the expression compiler refuses, with the message the user reads, and what a refused
// text leaves behind.
#include <gtest/gtest.h>

#include "ParserFixture.h"
#include "dataset/DbfParser.h"
#include "dbf/DbfError.h"

using namespace kavelor::dbf;
using namespace kavelor::expr;

using kavelor::test::Ansi;
using kavelor::test::ReferenceFields;
using kavelor::test::TRecordImage;

namespace {

// Tells apart the three exception types a refused text can raise, so that a right message thrown
// as the wrong type still fails.
enum class Kind { Parser, Dbf, Convert };

// One refused text, the exception type it must raise and the exact message, compared whole.
struct ErrorCase {
    const char* text;
    Kind kind;
    std::string message;
};

// Where a text has several faults, its row also fixes which one is reported: "ORIGINE) = (" is
// refused for its empty brackets, although their order is wrong too. The two length rows both end
// at 200, HOMMES1 by its own width and EXAMEN + ORIGINE by the sum of 100 and 100. Among the
// numbers, 2147483648 is one more than a signed 32-bit integer holds, and a text with a point in
// it is reported as a bad float, one without as a bad integer.
const ErrorCase kErrorCases[] = {
    {"ORIGINE = ('Biochimie'", Kind::Parser, std::string(kUnequalBrackets)},
    // the counts equal, the order wrong
    {"ORIGINE) = ('Biochimie'", Kind::Parser, std::string(kUnequalBrackets)},
    {"ORIGINE 'Biochimie'", Kind::Parser,
     FormatMessage(kMissingOperatorBetween, {"ORIGINE", "'Biochimie'"})},
    {"origine = 'a' 12", Kind::Parser, FormatMessage(kMissingOperatorBetween, {"'a'", "12"})},
    {"ORIGINE = ()", Kind::Parser, std::string(kEmptyBrackets)},
    {"ORIGINE) = (", Kind::Parser, std::string(kEmptyBrackets)},
    {"STR()", Kind::Parser, std::string(kEmptyBrackets)},
    {"(ORIGINE)('a')", Kind::Parser, std::string(kMissingOperatorBetweenBrackets)},
    {"(ORIGINE) 'a'", Kind::Parser, std::string(kMissingOperatorAfterBracket)},
    {"ORIGINE ('a')", Kind::Parser, std::string(kMissingOperatorBeforeBracket)},
    {"UPPER ORIGINE", Kind::Parser, std::string(kOperatorMissing)},
    {"UPPER(ORIGINE) UPPER(EXAMEN)", Kind::Parser, std::string(kOperatorMissing)},
    {"STR(1,,2)", Kind::Parser, std::string(kOperatorMissing)},
    {"ORIGINE =", Kind::Parser, std::string(kTooFewArguments)},
    {"NOT", Kind::Parser, std::string(kTooFewArguments)},
    {"SUBSTR(ORIGINE)", Kind::Parser, std::string(kTooFewArguments)},
    {"ORIGINE = 1", Kind::Parser, std::string(kArgumentTypeMismatch)},
    {"UPPER(1)", Kind::Parser, std::string(kArgumentTypeMismatch)},
    {"ORIGINE = 'a' AND 1", Kind::Parser, std::string(kArgumentTypeMismatch)},
    {"STR(1, 2, 3, 4)", Kind::Parser, std::string(kTooManyArguments)},
    {"UPPER(ORIGINE, 1)", Kind::Parser, std::string(kTooManyArguments)},
    {"ORIGIN ='Biochimie'", Kind::Dbf, FormatMessage(kIndexUnknownField, {"ORIGIN"})},
    {"ORIGINE != 'a'", Kind::Dbf, FormatMessage(kIndexUnknownField, {"!="})},
    {"REMARQUES = 'a'", Kind::Dbf, FormatMessage(kIndexFieldTypeInvalid, {"REMARQUES"})},
    {"HOMMES1", Kind::Dbf, FormatMessage(kIndexResultTooLong, {"HOMMES1", "200"})},
    {"EXAMEN + ORIGINE", Kind::Dbf,
     FormatMessage(kIndexResultTooLong, {"EXAMEN + ORIGINE", "200"})},
    {"EXAMEN = 99999999999", Kind::Convert, FormatMessage(kNotAnInteger, {"99999999999"})},
    {"2147483648 > 1", Kind::Convert, FormatMessage(kNotAnInteger, {"2147483648"})},
    {"1e5 > 1", Kind::Convert, FormatMessage(kNotAnInteger, {"1e5"})},
    {"1.5e > 1", Kind::Convert, FormatMessage(kNotAFloat, {"1.5e"})},
    {"1 > .", Kind::Convert, FormatMessage(kNotAFloat, {"."})},
    {"$123456789 > 1", Kind::Convert, FormatMessage(kNotAnInteger, {"$123456789"})},
};

// Empty because each case builds its own parser; the class only carries the row to the test.
class CompileError : public ::testing::TestWithParam<ErrorCase> {};

}  // namespace

TEST_P(CompileError, IsRefusedWithItsMessage) {
    const ErrorCase& c = GetParam();
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);  // an index tag's parser: raw fields, so the lengths are the widths
    std::string message;
    Kind kind = Kind::Parser;
    try {
        parser.ParseExpression(c.text);
        // FAIL returns from the test, so the checks after the handlers run only once one of the
        // three types was caught. An exception of another type leaves the body and googletest
        // reports it as a failure.
        FAIL() << c.text << " compiled";
    } catch (const EParserException& e) {
        message = e.what();
        kind = Kind::Parser;
    } catch (const EDbfError& e) {
        message = e.what();
        kind = Kind::Dbf;
    } catch (const EConvertError& e) {
        message = e.what();
        kind = Kind::Convert;
    }
    EXPECT_EQ(message, c.message) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    // The parser was new, so an expression found here would have been left by the refused text
    // itself.
    EXPECT_FALSE(parser.HasExpression());
}

// Cases are numbered by their place in the table, so a row added in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, CompileError, ::testing::ValuesIn(kErrorCases));

TEST(Compile, AFailedCompilationDropsThePreviousExpression) {
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);
    parser.SetFilterOptions(false, false);
    parser.ParseExpression("ORIGINE = 'Biochimie'");
    ASSERT_TRUE(parser.HasExpression());
    // The text begins with the very expression already compiled, and still nothing of the earlier
    // one may survive.
    EXPECT_THROW(parser.ParseExpression("ORIGINE = 'Biochimie' ("), EParserException);
    EXPECT_FALSE(parser.HasExpression());
    EXPECT_EQ(parser.ExpressionText(), "");
    parser.SetCaseInsensitive(true);  // nothing to compile again
    TRecordImage record(defs);
    // A value the dropped filter would reject, so the true result below cannot come from the old
    // expression.
    record.Set("ORIGINE", "Vitamines");
    EXPECT_TRUE(parser.EvaluateFilter(record.data()));  // no expression: every record

    parser.ParseExpression("ORIGINE = 'Vitamines'");  // usable again
    EXPECT_TRUE(parser.EvaluateFilter(record.data()));
    // Blank text raises nothing, yet it also removes the expression compiled just before.
    parser.ParseExpression("   ");  // empty after trimming: not compiled
    EXPECT_FALSE(parser.HasExpression());
}

TEST(Compile, HostileTextsFailCleanly) {
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);
    parser.SetFilterOptions(false, false);
    std::string deep;
    // Each NOT takes all that follows as its operand, so the text nests 100000 deep and has to end
    // in an exception, not in exhausted stack.
    for (int i = 0; i < 100000; ++i) deep += "NOT ";
    deep += "ORIGINE = 'a'";
    EXPECT_THROW(parser.ParseExpression(deep), EParserException);
    std::string chain = "ORIGINE = 'a'";
    // Makes 5001 comparisons joined by 5000 ORs, a long chain without a single bracket.
    for (int i = 0; i < 5000; ++i) chain += " OR ORIGINE = 'a'";
    EXPECT_THROW(parser.ParseExpression(chain), EParserException);
    // Brackets around the whole text are taken off without nesting.
    parser.ParseExpression(std::string(5000, '(') + "ORIGINE = 'a'" + std::string(5000, ')'));
    EXPECT_TRUE(parser.HasExpression());
    // The length is given because a zero byte would end a plain literal at once; the parser
    // receives three bytes. The refusal is an EDbfError here, the type the table expects for
    // unknown fields.
    EXPECT_THROW(parser.ParseExpression(std::string(1, '\0') + "\x01\xFF"), EDbfError);
}
