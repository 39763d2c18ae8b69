// The dataset's filter: "=" on texts with its wildcards and options, the other comparisons under
// the user's collation, and the record images it reads in place.
#include <gtest/gtest.h>

#include "ParserFixture.h"
#include "dataset/DbfParser.h"

using kavelor::test::Ansi;
using kavelor::test::ReferenceFields;
using kavelor::test::TRecordImage;

namespace {

// A case joins these bits with | and the test separates them with &. kNoPartialCompare has the
// negative sense of SetFilterOptions' second argument, while SetPartialMatch takes the positive
// one, so the two calls need opposite values.
enum Options { kNone = 0, kCaseInsensitive = 1, kNoPartialCompare = 2 };

struct FilterCase {
    const char* filter;   // UTF-8
    const char* origine;  // UTF-8; the field is padded with blanks
    int options;
    bool accepted;
};

// While partial matching is on, a star at either end stands for zero or more characters: '*logie'
// accepts "logie" itself, and 'Hém*' refuses "Hé" because the text before the star must be there
// in full. A constant of stars alone accepts nothing, not even "*" or a blank field. SUBS counts
// from 1 and takes an accented letter as one character: 4 characters from position 2 of
// "Hématologie" are "émat".
const FilterCase kFilterCases[] = {
    // exact value, accents and case counting
    {"ORIGINE ='Hémostase'", "Hémostase", kNone, true},
    {"ORIGINE ='Hémostase'", "Hemostase", kNone, false},
    {"ORIGINE ='Hémostase'", "hémostase", kNone, false},
    {"ORIGINE ='Hémostase'", "Hémostases", kNone, false},
    {"ORIGINE ='Hémostase'", " Hémostase", kNone, false},  // leading blanks stay
    {"ORIGINE ='Hémostase'", "", kNone, false},
    {"ORIGINE='Hémostase'", "Hémostase", kNone, true},
    {"  ORIGINE = \"Hémostase\"  ", "Hémostase", kNone, true},
    {"orIGine ='Vitamines'", "Vitamines", kNone, true},
    // case-insensitive: case goes, accents stay
    {"ORIGINE ='Hémostase'", "hémostase", kCaseInsensitive, true},
    {"ORIGINE ='Hémostase'", "HÉMOSTASE", kCaseInsensitive, true},
    {"ORIGINE ='Hémostase'", "Hemostase", kCaseInsensitive, false},
    // wildcards at the end, the start, both
    {"ORIGINE ='Hém*'", "Hématologie", kNone, true},
    {"ORIGINE ='Hém*'", "Hémostase", kNone, true},
    {"ORIGINE ='Hém*'", "Hé", kNone, false},
    {"ORIGINE ='Hém*'", "hématologie", kNone, false},
    {"ORIGINE ='Hém*'", "hématologie", kCaseInsensitive, true},
    {"ORIGINE ='*logie'", "Hématologie", kNone, true},
    {"ORIGINE ='*logie'", "Cancérologie", kNone, true},
    {"ORIGINE ='*logie'", "logie", kNone, true},
    {"ORIGINE ='*logie'", "Biochimie", kNone, false},
    {"ORIGINE ='*LOGIE'", "Immunologie", kCaseInsensitive, true},
    {"ORIGINE ='*mato*'", "Hématologie", kNone, true},
    {"ORIGINE ='*mato*'", "mato", kNone, true},
    {"ORIGINE ='*mato*'", "Hémostase", kNone, false},
    {"ORIGINE ='*mato*'", "", kNone, false},
    {"ORIGINE ='*MATO*'", "Hématologie", kNone, false},
    {"ORIGINE ='*MATO*'", "Hématologie", kCaseInsensitive, true},
    {"ORIGINE ='*'", "Biochimie", kNone, false},
    {"ORIGINE ='*'", "*", kNone, false},
    {"ORIGINE ='*'", "", kNone, false},
    {"ORIGINE ='**'", "Biochimie", kNone, false},
    // without partial match "*" is a character like another
    {"ORIGINE ='Hém*'", "Hématologie", kNoPartialCompare, false},
    {"ORIGINE ='Hém*'", "Hém*", kNoPartialCompare, true},
    {"ORIGINE ='*'", "*", kNoPartialCompare, true},
    {"ORIGINE ='hém*'", "HÉM*", kCaseInsensitive | kNoPartialCompare, true},
    // the empty value accepts the blank field only
    {"ORIGINE =''", "", kNone, true},
    {"ORIGINE =''", "Biochimie", kNone, false},
    // an unterminated constant keeps its apostrophe
    {"ORIGINE ='Biochimie", "Biochimie", kNone, false},
    {"ORIGINE ='Biochimie", "'Biochimie", kNone, true},
    // the other comparisons: the collation, no wildcard
    {"ORIGINE < 'C'", "Biochimie", kNone, true},
    {"ORIGINE < 'C'", "Hématologie", kNone, false},
    {"ORIGINE <> 'Biochimie'", "Vitamines", kNone, true},
    {"ORIGINE <> 'Biochimie'", "Biochimie", kNone, false},
    {"ORIGINE <> 'B*'", "Biochimie", kNone, true},
    {"ORIGINE > 'hématologie'", "Hématologie", kNone, true},
    {"ORIGINE > 'hématologie'", "Hématologie", kCaseInsensitive, false},
    {"ORIGINE >= 'hématologie'", "Hématologie", kCaseInsensitive, true},
    {"ORIGINE <= 'Hemostase'", "Hémostase", kNone, false},  // é after e
    // words of the general group over the field
    {"ORIGINE = 'Biochimie' OR ORIGINE = 'Vitamines'", "Vitamines", kNone, true},
    {"NOT ORIGINE = 'Biochimie'", "Biochimie", kNone, false},
    {"not (ORIGINE = 'Biochimie') and ORIGINE = 'V*'", "Vitamines", kNone, true},
    {"UPPER(ORIGINE) = 'HÉMATOLOGIE'", "Hématologie", kNone, true},
    {"LOWERCASE(ORIGINE) = 'hématologie'", "HÉMATOLOGIE", kNone, true},
    {"SUBS(ORIGINE, 2, 4) = 'émat'", "Hématologie", kNone, true},
    {"ORIGINE + '!' = 'Biochimie!'", "Biochimie", kNone, true},
};

class Filter : public ::testing::TestWithParam<FilterCase> {};

}  // namespace

TEST_P(Filter, AcceptsExactlyTheMatchingRecords) {
    const FilterCase& c = GetParam();
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);
    // Set before parsing, so the first compilation already uses them. With both bits, options is 3
    // and the masks give 1 and 2, which both convert to true.
    parser.SetFilterOptions(c.options & kCaseInsensitive, c.options & kNoPartialCompare);
    parser.ParseExpression(Ansi(c.filter));
    ASSERT_TRUE(parser.HasExpression());
    EXPECT_EQ(parser.ResultType(), TExprType::etBoolean);
    EXPECT_EQ(parser.ResultLength(), 1);
    TRecordImage record(defs);
    // EXAMEN fills bytes 1 to 100, right before ORIGINE at 101. With text in it, a read at
    // EXAMEN's offset cannot pass for a blank ORIGINE.
    record.Set("ORIGINE", Ansi(c.origine)).Set("EXAMEN", Ansi("Fer sérique"));
    EXPECT_EQ(parser.EvaluateFilter(record.data()), c.accepted)
        << c.filter << " on '" << c.origine << "' options " << c.options;
}

// gtest numbers the instances from 0 in table order, so a row inserted in the middle renumbers
// those after it in the test names.
INSTANTIATE_TEST_SUITE_P(Cases, Filter, ::testing::ValuesIn(kFilterCases));

TEST(FilterRecords, OneCompiledFilterServesEveryRecordOfAWalk) {
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);
    parser.SetFilterOptions(false, false);
    parser.ParseExpression(Ansi("ORIGINE ='Hématologie'"));
    const char* values[] = {"Hématologie", "Biochimie", "", "Hématologie", "Hémostase"};
    std::vector<bool> accepted;
    for (const char* v : values) {
        // A new image on each turn: the parser gets the record's address with the call, so a
        // pointer or result kept from the record before would give wrong answers.
        TRecordImage record(defs);
        record.Set("ORIGINE", Ansi(v));
        accepted.push_back(parser.EvaluateFilter(record.data()));
    }
    // The fourth text repeats the first after two refusals and must be accepted again.
    EXPECT_EQ(accepted, (std::vector<bool>{true, false, false, true, false}));
}

TEST(FilterRecords, ReadsTheFieldInPlaceWithoutItsTrailingBlanks) {
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);
    parser.SetFilterOptions(false, false);
    parser.ParseExpression("ORIGINE");
    TRecordImage record(defs);
    record.Set("ORIGINE", "Vitamines");
    // v.Str points into the record, so v has to be read before the next Set changes those bytes.
    const TExprValue& v = parser.Evaluate(record.data());
    EXPECT_EQ(v.AsString(), "Vitamines");
    // 101 is the deletion mark at byte 0 plus the 100 bytes of EXAMEN.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(v.Str), record.data() + 101);
    EXPECT_EQ(parser.ResultLength(), 0);                // the blank record's value: nothing left
    EXPECT_TRUE(parser.EvaluateFilter(record.data()));  // a text result: its first byte
    record.Set("ORIGINE", "");
    EXPECT_FALSE(parser.EvaluateFilter(record.data()));
}

TEST(FilterRecords, RecordTextOfAnotherCodePageIsTranslatedBeforeComparing) {
    const TDbfFieldDefs defs = ReferenceFields();
    // The second argument is the code page of the record's text. The expression still comes in the
    // ANSI page, so the field and the constant can be compared only after translation.
    TDbfParser filter(defs, 850);  // an OEM table: é is 0x82 in the record
    filter.SetFilterOptions(false, false);
    filter.ParseExpression(Ansi("ORIGINE ='Hématologie'"));
    TRecordImage record(defs);
    // The escape ends at "m", which is no hexadecimal digit; a letter from a to f in its place
    // would be taken into the number.
    record.Set("ORIGINE", "H\x82matologie");
    EXPECT_TRUE(filter.EvaluateFilter(record.data()));
    record.Set("ORIGINE", Ansi("Hématologie"));  // 0xE9 is another letter in 850
    EXPECT_FALSE(filter.EvaluateFilter(record.data()));

    TDbfParser key(defs, 850);  // an index key keeps the stored bytes
    // Without a call to SetFilterOptions the parser keeps the defaults an index key needs: text
    // fields are neither trimmed nor translated.
    key.ParseExpression("EXAMEN");
    record.Set("EXAMEN", "H\x82matocrite");
    int length = 0;
    const char* bytes = key.ExtractFromBuffer(record.data(), length);
    // The key is the full width of EXAMEN: 11 bytes of text and 89 blanks make 100. The string is
    // built with the returned length, which counts those blanks.
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)),
              "H\x82matocrite" + std::string(89, ' '));
}

TEST(FilterRecords, ChangingAnOptionCompilesTheExpressionAgain) {
    const TDbfFieldDefs defs = ReferenceFields();
    TDbfParser parser(defs);
    parser.SetFilterOptions(false, false);
    parser.ParseExpression(Ansi("ORIGINE ='hém*'"));
    TRecordImage record(defs);
    record.Set("ORIGINE", Ansi("Hémostase"));
    EXPECT_FALSE(parser.EvaluateFilter(record.data()));
    // No new ParseExpression is needed: the parser compiles its kept text again, and 'hém*' now
    // matches the capital H that it refused above.
    parser.SetCaseInsensitive(true);
    EXPECT_TRUE(parser.EvaluateFilter(record.data()));
    // The star becomes an ordinary character, so the constant is the four characters "hém*" and no
    // longer a prefix of "Hémostase".
    parser.SetPartialMatch(false);
    EXPECT_FALSE(parser.EvaluateFilter(record.data()));
    EXPECT_EQ(parser.ExpressionText(), Ansi("ORIGINE ='hém*'"));
}
