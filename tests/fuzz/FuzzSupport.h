#pragma once
// What the fuzz targets share: a private folder for the files of one fuzzing process, whole-file
// reads and writes, and the reference table the memo, index and filter targets open their input
// with.
#include <cstddef>
#include <cstdint>
#include <string>

class TDbfFile;

namespace kavelor::fuzz {

// A folder of this process (in memory when /dev/shm is there), removed at exit.
const std::string& Folder();
std::string PathOf(const std::string& name);  // Folder()/name

void WriteFile(const std::string& path, const uint8_t* data, size_t size);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The EXAMEN of record n of the reference table the targets build ("E1", "E2", ...): the seed
// script imports the same values, so the seed indexes match the target's table.
std::string ExamenOf(int n);

// Creates the reference table `name`.dbf (and its .dbt) in Folder() with `records` records
// numbered as ExamenOf, the production index flag set, memo fields empty; returns the bytes of
// the .dbf and of the .dbt.
struct TableImage {
    std::string dbf;
    std::string dbt;
};
TableImage MakeReferenceTable(const std::string& name, int records);

// Reads every field of every record the table holds (memo texts included), as a dump does.
void ReadAllFields(TDbfFile& table);

}  // namespace kavelor::fuzz
