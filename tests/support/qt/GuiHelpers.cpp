#include "GuiHelpers.h"

#include <QTest>
#include <QWidget>

namespace kavelor::test {

void Type(QWidget* control, const QString& text) {
    control->setFocus();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(control, c.toLatin1());
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 100 && !condition(); ++i) QTest::qWait(10);
    return condition();
}

}  // namespace kavelor::test
