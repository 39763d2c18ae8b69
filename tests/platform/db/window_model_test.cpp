// The window against a model of the view: random walks (moves of every size, First, Last,
// Refresh, the grid growing and shrinking, insertions dropped again) over views of several sizes
// with deleted and filtered-out records between; after each step the current record, BOF, EOF
// and the rows the grid shows must be what the model says.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "MemDataSet.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"

namespace {

using kavelor::test::TMemDataSet;
using kavelor::test::TMemRecord;

class RowsLink : public TDataLink {
public:
    // The NAMEs of the link's rows, and the current row.
    std::vector<std::string> Rows(int& current) {
        std::vector<std::string> rows;
        current = ActiveRecord();
        for (int i = 0; i < RecordCount(); ++i) {
            SetActiveRecord(i);
            rows.push_back(DataSet()->FieldByName("NAME").AsString());
        }
        SetActiveRecord(current);
        return rows;
    }
};

TEST(DataSetWindowModel, RandomWalksAgreeWithTheView) {
    for (int viewSize : {0, 1, 2, 7, 30}) {
        SCOPED_TRACE("view of " + std::to_string(viewSize));
        // Accepted records V0.. with rejected ones around and between them.
        std::vector<TMemRecord> records;
        std::vector<std::string> view;
        records.push_back({"x-first", "B", ""});
        for (int i = 0; i < viewSize; ++i) {
            if (i % 3 == 1) records.push_back(TMemRecord::Deleted({"deleted", "A", ""}));
            if (i % 4 == 2) records.push_back({"other", "B", ""});
            view.push_back("V" + std::to_string(i));
            records.push_back({view.back(), "A", ""});
        }
        records.push_back(TMemRecord::Deleted({"x-last", "B", ""}));

        TMemDataSet data({{"NAME", TFieldType::ftString, 20},
                          {"CAT", TFieldType::ftString, 10},
                          {"NOTES", TFieldType::ftMemo, 0}},
                         records);
        data.filter = {"CAT", "A"};
        TDataSource source;
        source.SetDataSet(&data);
        RowsLink grid;
        int rows = 4;
        grid.SetBufferCount(rows);
        grid.SetDataSource(&source);
        data.Open();

        const int n = viewSize;
        int cur = 0;
        bool bof = true, eof = n == 0;
        std::mt19937 random(1234u + static_cast<unsigned>(viewSize));
        for (int step = 0; step < 3000; ++step) {
            const int op = static_cast<int>(random() % 100);
            std::string what;
            if (op < 50) {
                const int d = static_cast<int>(random() % 21) - 10;
                what = "MoveBy " + std::to_string(d);
                int expected = 0;
                if (n > 0 && ((d > 0 && !eof) || (d < 0 && !bof))) {
                    bof = eof = false;
                    if (d > 0) {
                        expected = std::min(d, n - 1 - cur);
                        if (d > expected) eof = true;
                    } else {
                        expected = -std::min(-d, cur);
                        if (-d > -expected) bof = true;
                    }
                    cur += expected;
                }
                ASSERT_EQ(data.MoveBy(d), expected) << what << " at step " << step;
            } else if (op < 58) {
                what = "First";
                data.First();
                cur = 0;
                bof = true;
                eof = n == 0;
            } else if (op < 66) {
                what = "Last";
                data.Last();
                cur = std::max(n - 1, 0);
                eof = true;
                bof = n == 0;
            } else if (op < 74) {
                what = "Refresh";
                data.Refresh();
                bof = eof = n == 0;
            } else if (op < 88) {
                rows = 1 + static_cast<int>(random() % 9);
                what = "rows " + std::to_string(rows);
                grid.SetBufferCount(rows);
            } else {
                // An insertion dropped again makes current the record the cursor rested on;
                // the model follows the data set there, then checks the window around it.
                what = "Insert, Cancel";
                data.Insert();
                data.Cancel();
                bof = eof = n == 0;
                if (n > 0) {
                    const std::string name = data.FieldByName("NAME").AsString();
                    cur =
                        static_cast<int>(std::find(view.begin(), view.end(), name) - view.begin());
                    ASSERT_LT(cur, n) << what << " at step " << step;
                }
            }
            SCOPED_TRACE(what + " at step " + std::to_string(step));
            ASSERT_EQ(data.Bof(), bof);
            ASSERT_EQ(data.Eof(), eof);
            ASSERT_EQ(data.IsEmpty(), n == 0);
            if (n > 0) {
                ASSERT_GE(grid.ActiveRecord(), 0);
                ASSERT_LT(grid.ActiveRecord(), grid.RecordCount());
            }
            int row = 0;
            const std::vector<std::string> shown = grid.Rows(row);
            ASSERT_EQ(static_cast<int>(shown.size()), std::min(rows, n));
            if (n == 0) continue;
            ASSERT_EQ(data.FieldByName("NAME").AsString(), view[static_cast<size_t>(cur)]);
            ASSERT_EQ(shown[static_cast<size_t>(row)], view[static_cast<size_t>(cur)]);
            // The rows are consecutive records of the view.
            for (int i = 0; i < static_cast<int>(shown.size()); ++i)
                ASSERT_EQ(shown[static_cast<size_t>(i)], view[static_cast<size_t>(cur - row + i)]);
        }
    }
}

}  // namespace
