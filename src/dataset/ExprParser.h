#pragma once
// The engine's general expression parser: words, tokens, the checks of the token list, the tree
// with its precedences, fitting words to their arguments, constant folding and the evaluation
// list. It knows no table: a derived parser turns the names that are no words into variables and
// gives them their values before each evaluation.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dataset/ExprError.h"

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

class TCustomExpressionParser {
public:
    virtual ~TCustomExpressionParser();
    TCustomExpressionParser(const TCustomExpressionParser&) = delete;
    TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;

    // Drops the previous compiled form and variables, then compiles `text`. A text that is empty
    // after trimming is not compiled. Throws EParserException, EConvertError, or what the
    // derived parser throws; a failed compilation leaves the parser without an expression and
    // with an empty expression text.
    void ParseExpression(const std::string& text);
    bool HasExpression() const;
    const std::string& ExpressionText() const;  // the text last compiled
    TExprType ResultType() const;               // REQUIRES: HasExpression()

    // Options; each change compiles the current expression again.
    bool CaseInsensitive() const;  // the text comparisons ignore case
    void SetCaseInsensitive(bool on);
    bool PartialMatch() const;  // "=" on texts accepts "*" at either end of its right side
    void SetPartialMatch(bool on);

protected:
    // Case-insensitive on, partial match off.
    TCustomExpressionParser();

    // A name that is neither a word nor a variable yet: the value of the variable it names,
    // owned by the derived parser until DropVariables; or an exception.
    virtual const TExprValue* CreateVariable(const std::string& token) = 0;
    // Forgets every variable: the compiled form that used them is gone.
    virtual void DropVariables() = 0;
    // Called at the end of a successful compilation, before it is kept; may throw to refuse it.
    virtual void ExpressionCompiled() {}

    // Runs the evaluation list over the variables' current values.
    // REQUIRES: HasExpression().
    const TExprValue& Run();
    // Sets both options and compiles once.
    void SetMatchOptions(bool caseInsensitive, bool partialMatch);
    // Compiles the current text again (an option of the derived parser changed).
    void Recompile();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
