// The dataset layer driven through a small in-memory engine: the window of record buffers, BOF
// and EOF, the walks the windows rely on, re-synchronisation, the editing states and the
// notifications data-aware controls receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemDataSet.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"

using namespace kavelor::db;  // the layer's messages

namespace {

using kavelor::test::TMemColumn;
using kavelor::test::TMemDataSet;
using kavelor::test::TMemFilter;
using kavelor::test::TMemRecord;

// The table the tests walk, and its fields by number.
const std::vector<TMemColumn> kColumns = {{"NAME", TFieldType::ftString, 20},
                                          {"CAT", TFieldType::ftString, 10},
                                          {"NOTES", TFieldType::ftMemo, 0}};
enum Column : size_t { kName, kCat, kNotes };

std::vector<TMemRecord> Numbered(int count, const std::string& category = "A") {
    std::vector<TMemRecord> records;
    for (int i = 1; i <= count; ++i) records.push_back({"R" + std::to_string(i), category, ""});
    return records;
}

// A control showing `rows` rows; it keeps the notifications it received and can read its rows
// as a grid paints them.
class RecordingLink : public TDataLink {
public:
    explicit RecordingLink(TDataSource& source, int rows = 1) {
        SetBufferCount(rows);
        SetDataSource(&source);
    }
    std::vector<std::string> events;
    std::string pendingText;  // handed over in UpdateData when not empty

    // The NAME of every row the link shows, the current row marked with '>'.
    std::string Rows() {
        std::string rows;
        const int saved = ActiveRecord();
        for (int i = 0; i < RecordCount(); ++i) {
            SetActiveRecord(i);
            if (!rows.empty()) rows += ' ';
            rows += (i == saved ? ">" : "") + DataSet()->FieldByName("NAME").AsString();
        }
        SetActiveRecord(saved);
        return rows;
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

protected:
    void ActiveChanged() override { events.push_back(Active() ? "active" : "inactive"); }
    void DataSetChanged() override { events.push_back("changed"); }
    void DataSetScrolled(int distance) override {
        events.push_back("scrolled " + std::to_string(distance));
    }
    void RecordChanged(TField* field) override {
        events.push_back("record " + (field ? field->FieldName() : std::string("*")));
    }
    void EditingChanged() override { events.push_back(Editing() ? "editing" : "not editing"); }
    void UpdateData() override {
        events.push_back("update");
        if (!pendingText.empty()) DataSet()->FieldByName("NAME").SetAsString(pendingText);
        pendingText.clear();
    }
};

struct Fixture {
    explicit Fixture(std::vector<TMemRecord> records, int rows = 3)
        : data(kColumns, std::move(records)), grid(source, rows) {
        source.SetDataSet(&data);
    }
    TMemDataSet data;
    TDataSource source;
    RecordingLink grid;
    std::string Name() { return data.FieldByName("NAME").AsString(); }
};

TEST(DataSetWindow, OpenFillsTheWindowFromTheFirstRecord) {
    Fixture f(Numbered(7));
    f.data.Open();
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"active", "changed"}));
    EXPECT_TRUE(f.data.Bof());
    EXPECT_FALSE(f.data.Eof());
    EXPECT_EQ(f.data.BufferCount(), 3);
    EXPECT_EQ(f.grid.Rows(), ">R1 R2 R3");
    EXPECT_EQ(f.data.RecNo(), 1);
    EXPECT_EQ(f.data.RecordCount(), 7);
}

// Seven records, the fifth current: MoveBy(5) moves 2 and sets EOF, a second MoveBy(5) does
// nothing, MoveBy(-5) moves back five to the second. Across the window's edges.
TEST(DataSetWindow, MoveByStopsAtTheEndsOfTheView) {
    Fixture f(Numbered(7));
    f.data.Open();
    EXPECT_EQ(f.data.MoveBy(4), 4);
    EXPECT_EQ(f.Name(), "R5");
    EXPECT_EQ(f.grid.Rows(), "R3 R4 >R5");
    EXPECT_FALSE(f.data.Bof());
    EXPECT_FALSE(f.data.Eof());

    EXPECT_EQ(f.data.MoveBy(5), 2);
    EXPECT_EQ(f.Name(), "R7");
    EXPECT_TRUE(f.data.Eof());
    EXPECT_EQ(f.grid.Rows(), "R5 R6 >R7");

    f.grid.Take();
    EXPECT_EQ(f.data.MoveBy(5), 0);
    EXPECT_TRUE(f.grid.Take().empty());
    EXPECT_EQ(f.Name(), "R7");

    EXPECT_EQ(f.data.MoveBy(-5), -5);
    EXPECT_EQ(f.Name(), "R2");
    EXPECT_FALSE(f.data.Eof());
    EXPECT_FALSE(f.data.Bof());
    EXPECT_EQ(f.grid.Rows(), ">R2 R3 R4");

    EXPECT_EQ(f.data.MoveBy(-5), -1);
    EXPECT_TRUE(f.data.Bof());
    EXPECT_EQ(f.data.MoveBy(-1), 0);
    EXPECT_EQ(f.Name(), "R1");
}

TEST(DataSetWindow, LastAndPriorWalkBackToTheFirstRecord) {
    Fixture f(Numbered(7));
    f.data.Open();
    f.data.Last();
    EXPECT_TRUE(f.data.Eof());
    EXPECT_FALSE(f.data.Bof());
    EXPECT_EQ(f.grid.Rows(), "R5 R6 >R7");
    int steps = 0;
    while (!f.data.Bof()) {
        f.data.Prior();
        ++steps;
    }
    EXPECT_EQ(steps, 7);  // six moves and the one that finds nothing before the first record
    EXPECT_EQ(f.Name(), "R1");
    EXPECT_EQ(f.grid.Rows(), ">R1 R2 R3");
    // Next on the last record: the record stays, EOF becomes true.
    f.data.Last();
    f.data.Prior();
    f.data.Next();
    EXPECT_FALSE(f.data.Eof());
    f.data.Next();
    EXPECT_TRUE(f.data.Eof());
    EXPECT_EQ(f.Name(), "R7");
}

// First; while not EOF: use, Next — each record of the view once, whatever the window's size,
// deleted and filtered-out records passed over.
TEST(DataSetWindow, CountLoopVisitsEachRecordOfTheViewOnce) {
    struct Case {
        const char* what;
        std::vector<TMemRecord> records;
        TMemFilter filter;
        std::string expected;
    };
    std::vector<TMemRecord> mixed = {
        {"a", "A", ""}, {"b", "B", ""}, TMemRecord::Deleted({"c", "A", ""}),
        {"d", "A", ""}, {"e", "B", ""}, {"f", "A", ""}};
    const std::vector<Case> cases = {
        {"whole table", Numbered(5), {}, "R1 R2 R3 R4 R5"},
        {"filtered, deleted passed over", mixed, {"CAT", "A"}, "a d f"},
        {"other category", mixed, {"CAT", "B"}, "b e"},
        {"nothing accepted", mixed, {"CAT", "Z"}, ""},
        {"empty table", {}, {}, ""},
        {"one record", Numbered(1), {}, "R1"},
    };
    for (const Case& c : cases) {
        for (int rows : {1, 3, 10}) {
            SCOPED_TRACE(std::string(c.what) + ", rows " + std::to_string(rows));
            Fixture f(c.records, rows);
            f.data.filter = c.filter;
            f.data.Open();
            std::string seen;
            f.data.First();
            const bool empty = c.expected.empty();
            EXPECT_TRUE(f.data.Bof());
            EXPECT_EQ(f.data.Eof(), empty);
            EXPECT_EQ(f.data.IsEmpty(), empty);
            int guard = 0;
            while (!f.data.Eof() && ++guard < 100) {
                seen += (seen.empty() ? "" : " ") + f.Name();
                f.data.Next();
            }
            EXPECT_EQ(seen, c.expected);
            if (empty) {
                EXPECT_TRUE(f.data.FieldByName("NAME").IsNull());
                EXPECT_EQ(f.data.RecNo(), 0);
                EXPECT_FALSE(f.data.GetBookmark().has_value());
                f.data.Last();
                EXPECT_TRUE(f.data.Bof());
                EXPECT_TRUE(f.data.Eof());
            }
        }
    }
}

TEST(DataSetNotifications, ScrollsWithinAndBeyondTheWindow) {
    Fixture f(Numbered(7));
    RecordingLink edit(f.source, 1);  // a one-row control sharing the current record
    f.data.Open();
    f.grid.Take();
    edit.Take();
    f.data.Next();  // within the grid's rows
    f.data.Next();
    f.data.Next();  // the window scrolls one row
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"scrolled 0", "scrolled 0", "scrolled 1"}));
    EXPECT_EQ(edit.Take(), (std::vector<std::string>{"scrolled 1", "scrolled 1", "scrolled 1"}));
    EXPECT_EQ(edit.Rows(), ">R4");
    EXPECT_EQ(f.grid.Rows(), "R2 R3 >R4");
    f.data.Prior();
    f.data.Prior();
    f.data.Prior();
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"scrolled 0", "scrolled 0", "scrolled -1"}));
    EXPECT_EQ(f.grid.Rows(), ">R1 R2 R3");
    f.data.First();
    f.data.Refresh();
    f.data.Close();
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"changed", "changed", "inactive"}));
    EXPECT_EQ(f.grid.Rows(), "");
}

TEST(DataSetNotifications, EditAndPostInOrder) {
    Fixture f(Numbered(3));
    f.data.Open();
    f.grid.Take();
    f.data.Edit();
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"editing", "record *"}));
    f.data.FieldByName("CAT").SetAsString("B");
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"record CAT"}));
    f.grid.pendingText = "typed";
    f.data.Post();
    // The control hands over its text (its own write is not echoed back), the state returns to
    // browse, the window is rebuilt.
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"update", "not editing", "changed"}));
    EXPECT_EQ(f.data.records[0][kName], "typed");
    EXPECT_EQ(f.data.records[0][kCat], "B");
}

TEST(DataSetNotifications, DisabledControlsGetOneChangeWhenEnabled) {
    Fixture f(Numbered(7));
    f.data.Open();
    f.grid.Take();
    f.data.DisableControls();
    f.data.First();
    while (!f.data.Eof()) f.data.Next();
    f.data.First();
    EXPECT_TRUE(f.grid.Take().empty());
    f.data.EnableControls();
    EXPECT_EQ(f.grid.Take(), (std::vector<std::string>{"changed"}));
    EXPECT_EQ(f.grid.Rows(), ">R1 R2 R3");
}

// Another program changed the current record so that the filter rejects it now.
TEST(DataSetResync, RefreshMovesOffARecordThatLeftTheView) {
    Fixture f(Numbered(7));
    f.data.filter = {"CAT", "A"};
    f.data.Open();
    f.data.MoveBy(3);
    ASSERT_EQ(f.Name(), "R4");
    ASSERT_EQ(f.grid.Rows(), "R2 R3 >R4");
    f.data.records[3][kCat] = "B";
    f.data.Refresh();
    EXPECT_EQ(f.Name(), "R5");  // the next accepted record, on the row R4 had
    EXPECT_EQ(f.grid.Rows(), "R2 R3 >R5");

    // The last record of the view leaves: the new last one becomes current.
    f.data.Last();
    f.data.records[6].deleted = true;
    f.data.Refresh();
    EXPECT_EQ(f.Name(), "R6");
    EXPECT_EQ(f.grid.Rows(), "R3 R5 >R6");

    // Everything leaves: the view is empty.
    for (TMemRecord& r : f.data.records) r[kCat] = "Z";
    f.data.Refresh();
    EXPECT_TRUE(f.data.IsEmpty());
    EXPECT_TRUE(f.data.Bof());
    EXPECT_TRUE(f.data.Eof());
    EXPECT_TRUE(f.data.FieldByName("NAME").IsNull());
    EXPECT_EQ(f.grid.Rows(), "");
    // Records appear again (another program); Refresh of an empty view finds them.
    f.data.records[1][kCat] = "A";
    f.data.Refresh();
    EXPECT_EQ(f.Name(), "R2");
}

TEST(DataSetResync, RefreshReadsChangedValuesAgain) {
    Fixture f(Numbered(4));
    f.data.Open();
    f.data.Next();
    f.data.records[1][kName] = "changed";
    f.data.records[2][kName] = "also";
    EXPECT_EQ(f.grid.Rows(), "R1 >R2 R3");
    f.data.Refresh();
    EXPECT_EQ(f.grid.Rows(), "R1 >changed also");
}

TEST(DataSetBookmarks, GotoBookmarkReturnsAndReportsAVanishedRecord) {
    Fixture f(Numbered(9), 5);
    f.data.Open();
    f.data.MoveBy(5);
    const TBookmark mark = f.data.GetBookmark();
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(*mark, 6);
    f.data.First();
    f.data.GotoBookmark(mark);
    EXPECT_EQ(f.Name(), "R6");
    EXPECT_EQ(f.grid.Rows(), "R4 R5 >R6 R7 R8");  // centred
    EXPECT_EQ(f.data.CompareBookmarks(TBookmark(3), TBookmark(6)), -1);
    EXPECT_EQ(f.data.CompareBookmarks(std::nullopt, TBookmark(6)), 1);
    EXPECT_EQ(f.data.CompareBookmarks(std::nullopt, std::nullopt), 0);

    f.data.First();
    f.data.records[5].deleted = true;
    try {
        f.data.GotoBookmark(mark);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.what(), "Mem1: " + std::string(kRecordNotFound));
    }
    EXPECT_EQ(f.Name(), "R7");  // the window was filled again around the cursor
}

TEST(DataSetWindow, WindowFollowsTheLargestLink) {
    Fixture f(Numbered(9), 3);
    f.data.Open();
    f.data.MoveBy(4);
    ASSERT_EQ(f.grid.Rows(), "R3 R4 >R5");
    f.grid.SetBufferCount(5);  // the grid grew taller
    EXPECT_EQ(f.data.BufferCount(), 5);
    EXPECT_EQ(f.grid.Rows(), "R3 R4 >R5 R6 R7");
    f.grid.SetBufferCount(2);
    EXPECT_EQ(f.data.BufferCount(), 2);
    EXPECT_EQ(f.Name(), "R5");
    EXPECT_EQ(f.grid.Rows().find(">R5") != std::string::npos, true);
    {
        RecordingLink tall(f.source, 6);
        EXPECT_EQ(f.data.BufferCount(), 6);
        EXPECT_EQ(f.Name(), "R5");
    }
    EXPECT_EQ(f.data.BufferCount(), 2);
    // Near the end the window fills backwards too.
    f.data.Last();
    f.grid.SetBufferCount(4);
    EXPECT_EQ(f.grid.Rows(), "R6 R7 R8 >R9");
}

TEST(DataSetEditing, InsertPostCancelDeleteKeepTheStateTable) {
    Fixture f(Numbered(5));
    f.data.Open();
    f.data.Next();

    // Insert: a new pending record on the current row, nothing stored.
    f.data.Insert();
    EXPECT_EQ(f.data.State(), dsInsert);
    EXPECT_EQ(f.grid.Rows(), "R1 > R2");
    EXPECT_EQ(f.data.RecNo(), 0);
    EXPECT_FALSE(f.data.GetBookmark().has_value());
    f.data.FieldByName("NAME").SetAsString("new record name is too long");
    f.data.FieldByName("CAT").SetAsString("A");
    EXPECT_TRUE(f.data.Modified());
    f.data.Post();
    EXPECT_EQ(f.data.State(), dsBrowse);
    ASSERT_EQ(f.data.records.size(), 6u);
    EXPECT_EQ(f.data.records[5][kName], "new record name is t");  // cut to the field's size
    EXPECT_EQ(f.Name(), "new record name is t");

    // An unchanged insertion is cancelled by moving; a changed edit is posted by moving.
    const int writes = f.data.writes;
    f.data.First();
    f.data.Insert();
    f.data.Next();
    EXPECT_EQ(f.data.State(), dsBrowse);
    EXPECT_EQ(f.data.writes, writes);
    EXPECT_EQ(f.data.records.size(), 6u);
    f.data.First();
    f.data.Edit();
    f.data.Next();
    EXPECT_EQ(f.data.writes, writes);  // nothing changed: cancelled
    f.data.First();
    f.data.Edit();
    f.data.FieldByName("NAME").SetAsString("first");
    f.data.Next();
    EXPECT_EQ(f.data.writes, writes + 1);
    EXPECT_EQ(f.data.records[0][kName], "first");
    EXPECT_EQ(f.Name(), "R2");

    // Cancel shows the stored record again.
    f.data.Edit();
    f.data.FieldByName("NAME").Clear();
    EXPECT_TRUE(f.data.FieldByName("NAME").IsNull());
    f.data.Cancel();
    EXPECT_EQ(f.Name(), "R2");

    // Delete in insert cancels; Delete passes to the next record; the last one to the new last.
    f.data.Insert();
    f.data.Delete();
    EXPECT_EQ(f.data.State(), dsBrowse);
    EXPECT_EQ(f.data.records.size(), 6u);
    EXPECT_EQ(f.data.writes, writes + 1);
    f.data.First();
    f.data.Next();
    f.data.Delete();
    EXPECT_TRUE(f.data.records[1].deleted);
    EXPECT_EQ(f.Name(), "R3");
    f.data.Last();
    f.data.Delete();
    EXPECT_EQ(f.Name(), "R5");
}

TEST(DataSetEditing, EditOnAnEmptyViewInsertsAndPostAppends) {
    Fixture f({});
    f.data.Open();
    f.data.Edit();
    EXPECT_EQ(f.data.State(), dsInsert);
    f.data.FieldByName("NAME").SetAsString("only");
    f.data.Post();
    EXPECT_EQ(f.data.records.size(), 1u);
    EXPECT_EQ(f.Name(), "only");
    EXPECT_FALSE(f.data.IsEmpty());
    f.data.Delete();
    EXPECT_TRUE(f.data.IsEmpty());
    EXPECT_TRUE(f.data.Bof());
    EXPECT_TRUE(f.data.Eof());
}

TEST(DataSetEditing, MemoTextGoesThroughTheEngineStream) {
    Fixture f(Numbered(2));
    f.data.records[0][kNotes] = "stored memo";
    f.data.Open();
    TField& notes = f.data.FieldByName("NOTES");
    EXPECT_EQ(notes.DataType(), TFieldType::ftMemo);
    EXPECT_EQ(notes.AsString(), "stored memo");
    try {
        notes.SetAsString("x");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.what(), kNotEditing);  // the engine's stream raises it without the name
    }
    f.data.Edit();
    notes.SetAsString("a new text");
    EXPECT_TRUE(f.data.Modified());
    f.data.Post();
    EXPECT_EQ(f.data.records[0][kNotes], "a new text");
    f.data.Edit();
    notes.Clear();
    f.data.Post();
    EXPECT_EQ(f.data.records[0][kNotes], "");
    EXPECT_TRUE(notes.IsNull());
}

TEST(DataSetErrors, FrenchMessagesWithTheComponentName) {
    Fixture f(Numbered(2));
    auto message = [](auto&& action) -> std::string {
        try {
            action();
        } catch (const EDatabaseError& e) {
            return e.what();
        }
        return "no error";
    };
    const std::string closed = "Mem1: " + std::string(kDataSetClosed);
    for (auto* op : std::vector<void (*)(TMemDataSet&)>{
             [](TMemDataSet& d) { d.First(); }, [](TMemDataSet& d) { d.Last(); },
             [](TMemDataSet& d) { d.Next(); }, [](TMemDataSet& d) { d.MoveBy(-3); },
             [](TMemDataSet& d) { d.Refresh(); }, [](TMemDataSet& d) { d.Insert(); },
             [](TMemDataSet& d) { d.Edit(); }, [](TMemDataSet& d) { d.Delete(); }}) {
        EXPECT_EQ(message([&] { op(f.data); }), closed);
    }
    EXPECT_EQ(f.data.RecordCount(), 0);
    EXPECT_EQ(f.data.RecNo(), 0);

    f.data.Open();
    EXPECT_EQ(message([&] { f.data.FieldByName("EXAMEN"); }),
              "Mem1: " + FormatMessage(kFieldNotFound, {"EXAMEN"}));
    EXPECT_EQ(&f.data.FieldByName("name"), f.data.FindField("NAME"));
    EXPECT_EQ(message([&] { f.data.Post(); }), "Mem1: " + std::string(kNotEditing));
    EXPECT_EQ(message([&] { f.data.FieldByName("NAME").SetAsString("x"); }),
              "Mem1: " + std::string(kNotEditing));
    EXPECT_EQ(message([&] { f.data.CheckInactive(); }), "Mem1: " + std::string(kDataSetOpen));
    f.data.readOnly = true;
    EXPECT_EQ(message([&] { f.data.Edit(); }), "Mem1: " + std::string(kDataSetReadOnly));
    EXPECT_EQ(message([&] { f.data.Insert(); }), "Mem1: " + std::string(kDataSetReadOnly));
    EXPECT_EQ(f.data.State(), dsBrowse);
    f.data.readOnly = false;
    f.data.filter = {"CAT", "Z"};
    f.data.Refresh();
    EXPECT_EQ(message([&] { f.data.Delete(); }), "Mem1: " + std::string(kDataSetEmpty));
}

TEST(DataSetFields, PersistentFieldsBindByNameAtEveryOpen) {
    auto openError = [](TMemDataSet& d) -> std::string {
        try {
            d.Open();
        } catch (const EDatabaseError& e) {
            return e.what();
        }
        return "opened";
    };
    {
        TMemDataSet d(kColumns, Numbered(2), "Dbf1");
        d.AddField<TStringField>("EXAMEN", 100);
        EXPECT_EQ(openError(d), "Dbf1: " + FormatMessage(kFieldNotFound, {"EXAMEN"}));
        EXPECT_FALSE(d.Active());
    }
    {
        TMemDataSet d(kColumns, Numbered(2), "Dbf1");
        d.AddField<TMemoField>("NOTES");
        d.columns[kNotes] = {"NOTES", TFieldType::ftString, 50};  // the table holds it as text
        EXPECT_EQ(openError(d),
                  "Dbf1: " + FormatMessage(kFieldTypeMismatch, {"NOTES", "Memo", "String"}));
        EXPECT_FALSE(d.Active());
        EXPECT_EQ(d.FieldByName("NOTES").FieldNo(), 0);
    }
    {
        // Declared fields, a subset in another order, bound by name; string sizes are not compared.
        TMemDataSet d(kColumns, Numbered(2));
        TStringField& cat = d.AddField<TStringField>("cat", 4);
        TStringField& name = d.AddField<TStringField>("NAME", 5);
        EXPECT_EQ(openError(d), "opened");
        EXPECT_EQ(d.FieldCount(), 2);
        EXPECT_EQ(cat.FieldNo(), 2);
        EXPECT_EQ(name.AsString(), "R1");
        d.Edit();
        name.SetAsString("abcdefgh");
        cat.SetAsString("");
        d.Post();
        EXPECT_EQ(d.records[0][kName], "abcde");
        EXPECT_TRUE(cat.IsNull());
        d.Close();
        EXPECT_EQ(&d.FieldByName("NAME"), &name);  // persistent fields stay for the next open
        EXPECT_EQ(name.FieldNo(), 0);
        EXPECT_TRUE(name.IsNull());
        d.Open();
        EXPECT_EQ(name.AsString(), "abcde");
    }
    {
        // Without declared fields, default fields live from open to close.
        TMemDataSet d(kColumns, Numbered(1));
        d.Open();
        EXPECT_EQ(d.FieldCount(), 3);
        EXPECT_EQ(d.FieldByName("NAME").Size(), 20);
        EXPECT_EQ(d.FieldByName("NOTES").DataType(), TFieldType::ftMemo);
        d.Close();
        EXPECT_EQ(d.FieldCount(), 0);
    }
    {
        // A silent stop during open leaves the data set closed; the next open works.
        Fixture f(Numbered(2));
        f.data.failNextOpen = true;
        EXPECT_THROW(f.data.Open(), EAbort);
        EXPECT_FALSE(f.data.Active());
        EXPECT_TRUE(f.grid.Take().empty());
        f.data.Open();
        EXPECT_EQ(f.grid.Rows(), ">R1 R2");
    }
}

TEST(DataSetRecNo, SetRecNoMovesAndResynchronises) {
    Fixture f(Numbered(9));
    f.data.Open();
    f.data.SetRecNo(6);
    EXPECT_EQ(f.Name(), "R6");
    EXPECT_EQ(f.data.RecNo(), 6);
    EXPECT_EQ(f.grid.Rows(), "R5 >R6 R7");
}

}  // namespace
