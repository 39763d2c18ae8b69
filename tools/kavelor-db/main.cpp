// kavelor-db: creates, fills and shows the program's dBase tables from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "dbf/DbfFile.h"
#include "dbf/IndexFile.h"

namespace {

int Usage() {
    std::fputs(
        "usage: kavelor-db create DIR/NAME.dbf\n"
        "       kavelor-db import TABLE FILE.tsv\n"
        "       kavelor-db dump TABLE [--deleted] [--filter EXPR]\n"
        "       kavelor-db info TABLE\n"
        "       kavelor-db append TABLE [FIELD=VALUE]...\n"
        "       kavelor-db edit TABLE RECNO FIELD=VALUE...\n"
        "       kavelor-db delete TABLE RECNO\n"
        "       kavelor-db locate TABLE TEXT\n"
        "       kavelor-db dump TABLE --index TAG [--deleted]\n"
        "       kavelor-db check TABLE\n"
        "       kavelor-db reindex TABLE\n"
        "VALUE: UTF-8 with the escapes of import (\\\\ \\t \\n \\r); RECNO: the record's number in the\n"
        "table file, as append prints it.\n",
        stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kavelor::tools;
    // Tables open with their production index, so that imported records get their keys.
    DbfGlobals().ProductionIndexOpener = OpenProductionIndex;
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "create" && argc == 3) return CreateCommand(argv[2]);
    if (command == "import" && argc == 4) return ImportCommand(argv[2], argv[3]);
    if (command == "dump" && (argc == 3 || std::string(argv[3]) != "--index")) {
        bool withDeleted = false;
        std::string filter;
        for (int i = 3; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--deleted")
                withDeleted = true;
            else if (option == "--filter" && i + 1 < argc)
                filter = argv[++i];
            else
                return Usage();
        }
        return DumpCommand(argv[2], withDeleted, filter);
    }
    if (command == "info" && argc == 3) return InfoCommand(argv[2]);
    if (command == "append") return AppendCommand(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (command == "edit" && argc >= 5)
        return EditCommand(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    if (command == "delete" && argc == 4) return DeleteCommand(argv[2], argv[3]);
    if (command == "locate" && argc == 4) return LocateCommand(argv[2], argv[3]);
    if (command == "check" && argc == 3) return CheckCommand(argv[2]);
    if (command == "reindex" && argc == 3) return ReindexCommand(argv[2]);
    if (command == "dump" && (argc == 5 || argc == 6) && std::string(argv[3]) == "--index" &&
        (argc == 5 || std::string(argv[5]) == "--deleted"))
        return DumpInTagOrderCommand(argv[2], argv[4], argc == 6);
    return Usage();
}
