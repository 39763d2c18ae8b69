#pragma once
// The words of the expression language and the groups the parsers' vocabularies are made of.
// The groups are built once and shared by every parser.
#include <string>
#include <vector>

#include "dataset/ExprParser.h"

namespace kavelor::expr {

// One entry of a compiled expression's evaluation list: a word computing its value from the
// values of its arguments into its own buffer.
struct TEvalItem;
using TEvalFunc = void (*)(TEvalItem&);

struct TEvalItem {
    TEvalFunc Func = nullptr;
    const TExprValue* Args[3] = {nullptr, nullptr, nullptr};
    int ArgCount = 0;
    TExprValue* Out = nullptr;      // the word's result
    std::string* Buffer = nullptr;  // storage of a text result, prepared at compile time
};

enum class TWordKind { LeftBracket, RightBracket, Comma, Operator, Function };

struct TExprWord {
    std::string Name;
    std::string ShortName;  // an accepted abbreviation, or empty
    TWordKind Kind = TWordKind::Function;
    TExprType ResultType = TExprType::etBoolean;
    std::string Signature;  // one type letter per argument
    int MinArgs = 0;        // the arguments beyond this many are optional
    int Precedence = 0;     // operators: a larger number binds more loosely
    TEvalFunc Func = nullptr;
};

// Brackets, comma, arithmetic, number comparisons, NOT/AND/OR, STR, DTOS, SUBSTR, UPPERCASE,
// LOWERCASE, and "+" on two texts.
const std::vector<TExprWord>& GeneralWords();
// "<", ">", "<=", ">=", "<>" on two texts by the user's locale collation.
const std::vector<TExprWord>& StringWords(bool caseInsensitive);
// "=" on two texts, one variant per option pair.
const TExprWord& StringEqualWord(bool caseInsensitive, bool partialMatch);

}  // namespace kavelor::expr
