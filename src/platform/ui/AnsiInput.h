#pragma once
// The table stores text in Windows-1252. A character outside it must be refused while the user
// types or pastes it, with a visible hint, rather than reach the record and be stored as "?".
#include <QString>
#include <QValidator>

class QWidget;

namespace kavelor::ui {

// The hint shown for a refused character.
QString RefusedCharacterHint(const QString& character);

// Shows the hint as a tooltip at the control's text cursor (`cursorRect` in the control's
// coordinates) and remembers it for LastRefusedCharacterHint.
void ShowRefusedCharacterHint(QWidget* control, const QString& character, const QRect& cursorRect);

// The last hint shown, for the tests that check the user was told.
QString LastRefusedCharacterHint();
void ClearLastRefusedCharacterHint();

// A line-edit validator that refuses an edit (typed or pasted) that would put a character
// outside 1252 into the text; it shows the hint on the line edit it is set on.
class TAnsiValidator : public QValidator {
    Q_OBJECT
public:
    explicit TAnsiValidator(QWidget* control);
    State validate(QString& input, int& pos) const override;

private:
    QWidget* control_;  // the line edit, for the hint's place
};

}  // namespace kavelor::ui
