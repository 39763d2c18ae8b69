#pragma once
// Runs the built command-line tools as a user runs them, without a shell: the arguments reach the
// program exactly as given, whatever characters a path or a value holds.
#include <string>
#include <vector>

namespace kavelor::test {

struct TToolResult {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out, err;
};

// The path of a tool built with the tests, e.g. ToolPath("kavelor-db").
std::string ToolPath(const std::string& name);

// Runs `program` with `args`, its standard input empty, and returns what it wrote and its status.
TToolResult RunTool(const std::string& program, const std::vector<std::string>& args);

// Splits a command line into words as a POSIX shell does with quotes (single quotes keep
// everything, double quotes keep all but \" \\ \$ \`, a backslash outside quotes keeps the next
// character), for tests that write the command line as a user types it. No expansion is made.
std::vector<std::string> ShellWords(const std::string& line);

}  // namespace kavelor::test
