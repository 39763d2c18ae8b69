// kavelor-db dump --filter: the table walked as the program's dataset walks it, only the records
// the filter accepts; a filter that does not compile is refused with its message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "ToolRun.h"

namespace {

// Builds a three-record table with the tool's own create and import commands, then runs dump with
// a filter expression and compares the exit status, the printed rows and the error text. The
// fixture makes a new temporary folder and table for each test, so neither test depends on what
// the other did. Accepted filters must print exact rows, while refused ones must print nothing on
// standard output.
const std::string kDumpTool = kavelor::test::ToolPath("kavelor-db");

struct DumpFilterTest : ::testing::Test {
    kavelor::test::TempDir dir;
    std::string table = dir.file("Kavelor.dbf");

    using Output = kavelor::test::TToolResult;
    Output Run(const std::string& args) {
        return kavelor::test::RunTool(kDumpTool, kavelor::test::ShellWords(args));
    }
    // A fatal assertion here keeps the test body from running, so a failed create or import isn't
    // reported as a filter fault.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kDumpTool)) << kDumpTool;
        ASSERT_EQ(Run("create '" + table + "'").status, 0);
        kavelor::test::writeFile(
            dir.file("in.tsv"),
            "EXAMEN\tORIGINE\nFer\tHématologie\nUrée\tBiochimie\nPlaquettes\tHématologie\n");
        ASSERT_EQ(Run("import '" + table + "' '" + dir.file("in.tsv") + "'").status, 0);
    }
};

const char* const kColumns = "EXAMEN\tORIGINE\tHOMMES1\tHOMMES2\tFEMMES1\tFEMMES2\tENFANTS1\tENFANT"
                             "S2\tREMARQUES\tEQUIVALENT\n";

TEST_F(DumpFilterTest, OnlyAcceptedRecordsInTableOrder) {
    Output r = Run("dump '" + table + "' --filter \"ORIGINE = 'Hématologie'\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kColumns) + "Fer\tHématologie\t\t\t\t\t\t\t\t\n"
                                             "Plaquettes\tHématologie\t\t\t\t\t\t\t\t\n");
    // Partial comparison with "*" is on by default.
    r = Run("dump '" + table + "' --deleted --filter \"EXAMEN = 'U*'\"");
    ASSERT_EQ(r.status, 0) << r.err;
    // The extra first column is the deletion flag. Urée is not deleted, so its cell is empty and
    // the row begins with a tab.
    EXPECT_EQ(r.out, "DELETED\t" + std::string(kColumns) + "\tUrée\tBiochimie\t\t\t\t\t\t\t\t\n");
}

TEST_F(DumpFilterTest, AFilterThatDoesNotCompileIsRefused) {
    // The first expression breaks the syntax; the second is well formed but names a field the
    // table lacks.
    for (const char* filter : {"ORIGINE = = 'x'", "NOFIELD = 'x'"}) {
        SCOPED_TRACE(filter);
        Output r = Run("dump '" + table + "' --filter \"" + filter + "\"");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("kavelor-db: ", 0), 0u) << r.err;
        // Being longer than the bare prefix and newline proves that a message follows the prefix.
        EXPECT_GT(r.err.size(), std::string("kavelor-db: \n").size());
    }
}

}  // namespace
