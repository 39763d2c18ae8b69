#pragma once
// Exceptions and messages of the expression compiler (filters and index keys). Every refusal
// carries the English text the user reads, as the table engine's messages are English; the "%s"
// parts of a message are filled by FormatMessage, in order. Tests compare against the same
// constants.
#include <stdexcept>
#include <string>
#include <string_view>

#include "dbf/DbfError.h"

// A malformed expression: brackets, operators, function arguments.
// Unknown fields, fields unfit for expressions and too long text results are EDbfError instead
// (kIndexUnknownField, kIndexFieldTypeInvalid, kIndexResultTooLong), which the dataset's open
// treats apart.
class EParserException : public std::runtime_error {
public:
    explicit EParserException(const std::string& message) : std::runtime_error(message) {}
};

// A number constant that does not convert: "'99999999999' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

namespace kavelor::expr {

using kavelor::text::FormatMessage;

// EParserException: the brackets and the order of the tokens.
inline constexpr std::string_view kUnequalBrackets = "Unequal brackets";
inline constexpr std::string_view kEmptyBrackets = "Empty brackets ()";
// two operands written side by side, each as written (a text constant with its quotes)
inline constexpr std::string_view kMissingOperatorBetween =
    "Missing operator between '%s' and '%s'";
inline constexpr std::string_view kMissingOperatorBetweenBrackets = "Missing operator between )(";
inline constexpr std::string_view kMissingOperatorAfterBracket =
    "Missing operator between ) and constant/variable";
inline constexpr std::string_view kMissingOperatorBeforeBracket =
    "Missing operator between constant/variable and (";
inline constexpr std::string_view kNestedTooDeeply = "Expression nested too deeply";

// EParserException: a stretch that is no operand and no word, or a word whose arguments do not
// fit any of its forms (the last reason found is reported).
inline constexpr std::string_view kOperatorMissing = "Operator/function missing";
inline constexpr std::string_view kArgumentTypeMismatch = "Argument type mismatch";
inline constexpr std::string_view kTooFewArguments = "Function or operand has too few arguments";
inline constexpr std::string_view kTooManyArguments = "Function or operand has too many arguments";

// EConvertError: a number constant (the token as written). The texts are the engine's for a text
// read as a number, so both read alike.
using kavelor::dbf::kNotAFloat;
using kavelor::dbf::kNotAnInteger;

}  // namespace kavelor::expr
