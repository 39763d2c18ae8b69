#pragma once
// A fresh data folder with a small reference table, and the program's windows created on it as
// at start-up, shown and active.
#include <gtest/gtest.h>

#include <QString>
#include <QTimer>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainActions.h"
#include "platform/ui/Dialogs.h"

class TForm3;
namespace kavelor::ui {
class TDBComboBox;
}

namespace kavelor::test {

// One record of a fixture table, UTF-8: EXAMEN, ORIGINE, HOMMES1, FEMMES1, ENFANTS1, HOMMES2,
// EQUIVALENT.
struct TFixtureRecord {
    std::string examen, origine, hommes1, femmes1, enfants1, hommes2, equivalent;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Kavelor.dbf with these records (kavelor-db create and import) into `folder`, the data
    // folder $HOME/Kavelor/ when empty.
    static void MakeTable(const std::vector<TFixtureRecord>& records,
                          const std::string& folder = {});
    // The default fixture: a few records in several Categories, one outside them.
    static std::vector<TFixtureRecord> SampleRecords();
    // Creates the windows as the program does at start and shows the main window; the shipped
    // table comes from `shippedTableFolder` (none when empty).
    void Start(const std::string& shippedTableFolder = {});

    TForm3& Main() const;
    // The EXAMEN texts the grid of the active page shows, top to bottom.
    QStringList VisibleNames() const;
    // The current record's EXAMEN, UTF-8.
    std::string CurrentName() const;
    // Every EXAMEN of the view, walking the data set (UTF-8).
    std::vector<std::string> ViewNames() const;
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Runs the command of a row of the main window's table, as a click on its item or button.
    void Trigger(kavelor::app::TActionId id);

    // Runs `inside` once the modal dialog `dialog` is up, then starts the command; the dialog is
    // closed afterwards if `inside` left it open.
    template <class Dialog, class F>
    void WithDialog(Dialog* dialog, F inside, const std::function<void()>& command) {
        bool ran = false;
        QTimer::singleShot(0, dialog, [&] {
            EXPECT_TRUE(dialog->isVisible());
            inside(*dialog);
            ran = true;
            if (dialog->isVisible()) {
                kavelor::ui::TDialogs::setNextAnswer(kavelor::ui::TAnswer::Yes);  // abandon
                dialog->reject();
            }
        });
        command();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog->isVisible());
    }
    // Types the text as keystrokes; characters beyond ASCII arrive as key events carrying them.
    static void Type(QWidget* field, const QString& text);
    // True once the condition holds, letting the window system deliver its events meanwhile.
    static bool Eventually(const std::function<bool()>& condition);
    static void Choose(kavelor::ui::TDBComboBox* combo, int index);

    std::unique_ptr<TKavelorApplication> app_;
};

}  // namespace kavelor::test
