#include "platform/ui/AnsiInput.h"

#include <QToolTip>

#include "platform/ui/AnsiText.h"

namespace kavelor::ui {

namespace {
QString& lastHint() {
    static QString hint;
    return hint;
}
}  // namespace

QString RefusedCharacterHint(const QString& character) {
    return QStringLiteral("Le caract\u00E8re \u00AB %1 \u00BB ne peut pas \u00EAtre enregistr\u00E9 "
                          "dans la table.")
        .arg(character);
}

void ShowRefusedCharacterHint(QWidget* control, const QString& character, const QRect& cursorRect) {
    const QString hint = RefusedCharacterHint(character);
    lastHint() = hint;
    QToolTip::showText(control->mapToGlobal(cursorRect.bottomLeft()), hint, control);
}

QString LastRefusedCharacterHint() { return lastHint(); }

void ClearLastRefusedCharacterHint() { lastHint().clear(); }

TAnsiValidator::TAnsiValidator(QWidget* control) : QValidator(control), control_(control) {}

QValidator::State TAnsiValidator::validate(QString& input, int&) const {
    const QString refused = firstNonAnsiCharacter(input);
    if (refused.isEmpty()) return Acceptable;
    ShowRefusedCharacterHint(control_, refused, control_->rect());
    return Invalid;
}

}  // namespace kavelor::ui
