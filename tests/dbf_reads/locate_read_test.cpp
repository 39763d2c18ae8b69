// The program's Locate in shared access, where the leaf its search reads is written by another
// program at that instant: what it shows must be a record of the key it looked for.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "../dataset/DbfDatasetFixture.h"
#include "ReadInterposer.h"
#include "dbf/IndexFile.h"
#include "dbf/MdxPage.h"

using namespace kavelor::test;

namespace {

// Dbf1's configuration (shared access, the tag EXAMEN) over the table.
struct Program : Dataset {
    Program(const TempDir& dir, const std::string& name) : Dataset(dir, name) {
        dbf.IndexDefs().Add("EXAMEN", "EXAMEN", ixExpression);
        dbf.SetIndexName("EXAMEN");
        dbf.Open();
    }
    TIndexTag& Tag() {
        return *dynamic_cast<TIndexFile&>(*dbf.DbfFile()->ProductionIndex()).SelectedTag();
    }
};

}  // namespace

// The search reads the first leaf while another program moves record 3 from K30 to K45: the
// reading holds the old page up to the record number of entry 2 (record 3), the new one from its
// key on (K40, record 4's). The entry found for K40 names record 3, which carries K45 now: the
// search is made again from the root, and Locate shows record 4.
TEST(LocateReadTest, ALocateShowsARecordOfTheKeyItLookedFor) {
    TempDir dir;
    std::vector<Row> rows;
    for (const char* k : {"K10", "K20", "K30", "K40", "K50", "K60", "K70", "K80", "K90", "K95"})
        rows.push_back({k, "Biochimie", ""});
    CreateReferenceTable(dir.file("Kavelor.dbf"), rows);
    Program program(dir, "Dbf1");
    Program other(dir, "Dbf2");
    TMdxPage* root = program.Tag().Root();
    ASSERT_FALSE(root->IsLeaf());
    const uint32_t first = root->EntryPointer(0);
    const int entryLength = program.Tag().EntryLength();
    ASSERT_TRUE(program.dbf.Locate("EXAMEN", "K95", 0));  // the path held leads elsewhere

    AfterReadAt(dir.file("Kavelor.mdx"), static_cast<off_t>(first) * 512,
                [&](void* buffer, ssize_t got) {
                    ASSERT_EQ(got, kMdxPageLength);
                    ASSERT_TRUE(other.dbf.Locate("EXAMEN", "K30", 0));
                    other.dbf.Edit();
                    other.dbf.FieldByName("EXAMEN").SetAsString("K45");
                    other.dbf.Post();
                    std::array<uint8_t, kMdxPageLength> now{};
                    dynamic_cast<TIndexFile&>(*program.dbf.DbfFile()->ProductionIndex())
                        .ReadPage(first, now.data());
                    const size_t from = static_cast<size_t>(8 + 2 * entryLength + 4);
                    std::memcpy(static_cast<uint8_t*>(buffer) + from, now.data() + from,
                                kMdxPageLength - from);
                });
    ASSERT_TRUE(program.dbf.Locate("EXAMEN", "K40", 0));
    ASSERT_TRUE(ReadActionRan());
    EXPECT_EQ(program.Examen(), "K40");
    EXPECT_EQ(program.dbf.PhysicalRecNo(), 4);
}
