#include "annex/Conversion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kavelor::annex {

std::optional<double> ParseFrenchNumber(const QString& text) {
    std::string plain;
    for (const QChar c : text.trimmed()) {
        if (c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F)) continue;
        if (c == QLatin1Char(',')) plain += '.';
        else if (c.unicode() < 128) plain += static_cast<char>(c.unicode());
        else return std::nullopt;
    }
    if (plain.empty()) return std::nullopt;
    // Digits with at most one decimal point, an optional sign in front: no exponents, no hex.
    size_t i = (plain[0] == '-' || plain[0] == '+') ? 1 : 0;
    bool digit = false, point = false;
    for (size_t k = i; k < plain.size(); ++k) {
        if (plain[k] >= '0' && plain[k] <= '9') digit = true;
        else if (plain[k] == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (!digit) return std::nullopt;
    return std::strtod(plain.c_str(), nullptr);
}

std::optional<double> ParseFactor(const QString& text) {
    QString factor = text.trimmed();
    if (factor.startsWith(QLatin1Char('x')) || factor.startsWith(QLatin1Char('X')) ||
        factor.startsWith(QChar(0x00D7)))
        factor = factor.mid(1);
    const auto value = ParseFrenchNumber(factor);
    if (!value || *value == 0 || !std::isfinite(*value)) return std::nullopt;
    return value;
}

QString FormatSignificant(double value, int figures) {
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, figures - 1 - magnitude);
    // Round to the significant figures first, so that 1234.5 to three figures reads 1 230.
    const double scale = std::pow(10.0, figures - 1 - magnitude);
    const double rounded = std::round(value * scale) / scale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    QString text = QString::fromLatin1(buffer);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    const int point = text.indexOf(QLatin1Char('.'));
    for (int i = (point < 0 ? text.size() : point) - 3; i > 0; i -= 3)
        text.insert(i, QChar(0x00A0));
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace kavelor::annex
