#pragma once
// A fresh data folder with a small reference table, and the program's windows created on it as
// at start-up, shown and active. The tests drive them with the helpers of GuiHelpers.h (Type,
// Eventually, WithDialog).
#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "GuiHelpers.h"
#include "app/Application.h"
#include "app/MainActions.h"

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

    static void Choose(kavelor::ui::TDBComboBox* combo, int index);

    std::unique_ptr<TKavelorApplication> app_;
};

}  // namespace kavelor::test
