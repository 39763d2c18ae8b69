#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "dataset/ReferenceTable.h"
#include "dbf/DbfFile.h"

namespace kavelor::fuzz {

namespace {

std::string MakeFolder() {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/kavelor-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a folder in " + base);
    return buffer.data();
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

}  // namespace

const std::string& Folder() {
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* folder = [] {
        auto* f = new std::string(MakeFolder());
        std::atexit(RemoveFolder);
        return f;
    }();
    return *folder;
}

std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ExamenOf(int n) { return "E" + std::to_string(n); }

TableImage MakeReferenceTable(const std::string& name, int records) {
    const std::string path = PathOf(name + ".dbf");
    {
        TDbfFile table;
        table.FileName = path;
        std::filesystem::remove(path);
        std::filesystem::remove(table.MemoFileName());
        std::filesystem::remove(table.IndexFileName());
        table.Mode = pfExclusiveCreate;
        table.SetDbfVersion(TXBaseVersion::xBaseIV);
        table.SetLanguageId(0x03);
        table.Open();
        table.FinishCreate(kavelor::reference::FieldDefs());
        std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
        const TDbfFieldDef& examen = *table.FieldDefs().Find("EXAMEN");
        for (int n = 1; n <= records; ++n) {
            table.InitRecord(record.data());
            table.SetFieldText(examen, ExamenOf(n), record.data());
            table.Insert(record.data());
        }
        table.SetIndexFlag(1);
        table.Close();
    }
    TDbfFile names;
    names.FileName = path;
    return {ReadFile(path), ReadFile(names.MemoFileName())};
}

void ReadAllFields(TDbfFile& table) {
    std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
    const int count = table.RecordCount();
    for (int n = 1; n <= count && n <= 4096; ++n) {
        if (table.ReadRecord(n, record.data()) < table.RecordSize()) break;
        for (const TDbfFieldDef& f : table.FieldDefs()) {
            try {
                TDbfValue value;
                table.GetFieldData(f, f.FieldType, record.data(), &value);
                if (f.IsMemo() && table.MemoFile()) {
                    std::string text;
                    table.MemoFile()->ReadMemo(table.GetMemoBlock(f, record.data()), text);
                }
            } catch (const std::exception&) {
                // A value the engine refuses is an answer, not a fault.
            }
        }
    }
}

}  // namespace kavelor::fuzz
