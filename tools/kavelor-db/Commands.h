#pragma once
// The commands of kavelor-db. Each returns the exit status: 0 done, 1 refused (the reason is
// written on stderr).
#include <cstdint>
#include <string>
#include <vector>

class TDbfFile;

namespace kavelor::tools {

int CreateCommand(const std::string& table);
int ImportCommand(const std::string& table, const std::string& tsvFile);
// Walks the table as the program's dataset does (table order); with a filter expression (UTF-8)
// only the records it accepts.
int DumpCommand(const std::string& table, bool withDeleted, const std::string& filterUtf8 = {});
int InfoCommand(const std::string& table);
// Verifies the table, memo and index files; 0 when sound, 1 with each fault on stdout.
int CheckCommand(const std::string& table);
// The records in the order of a tag of the production index.
int DumpInTagOrderCommand(const std::string& table, const std::string& tag, bool withDeleted);
// The production index and its tags, as lines of info.
std::string TagInfoText(TDbfFile& table);

// The values of a record image as UTF-8 texts, in field order: texts without trailing blanks,
// memo texts whole, other kinds as their stored characters. The row of a dump.
std::vector<std::string> RecordValuesUtf8(TDbfFile& table, const uint8_t* record);

}  // namespace kavelor::tools
