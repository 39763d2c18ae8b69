// kavelor-db: creates, fills and shows the program's dBase tables from the command line.
#include <cstdio>
#include <string>

#include "Commands.h"

namespace {

int Usage() {
    std::fputs(
        "usage: kavelor-db create DIR/NAME.dbf\n"
        "       kavelor-db import TABLE FILE.tsv\n"
        "       kavelor-db dump TABLE [--deleted]\n"
        "       kavelor-db info TABLE\n",
        stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kavelor::tools;
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "create" && argc == 3) return CreateCommand(argv[2]);
    if (command == "import" && argc == 4) return ImportCommand(argv[2], argv[3]);
    if (command == "dump" && argc == 3) return DumpCommand(argv[2], false);
    if (command == "dump" && argc == 4 && std::string(argv[3]) == "--deleted")
        return DumpCommand(argv[2], true);
    if (command == "info" && argc == 3) return InfoCommand(argv[2]);
    return Usage();
}
