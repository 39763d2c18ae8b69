#pragma once
// Two programs on one indexed table: one appended its keys, the other (another handle, with
// locks of its own) opened the table after them.
#include <string>
#include <vector>

#include "IndexFixture.h"
#include "TempDir.h"

namespace kavelor::test {

struct TwoPrograms {
    TempDir dir;
    const std::string path = dir.file("Kavelor.dbf");
    IndexedTable writer;
    IndexedTable reader;
    explicit TwoPrograms(const std::vector<std::string>& keys) {
        CreateTable(path);
        writer.Open(path);
        for (const std::string& k : keys) writer.Append(k);
        reader.Open(path);
    }
};

}  // namespace kavelor::test
