// The production index at scale: rebuilding the tag of n records, walking the whole tag in shared
// access, and searching a key in shared access, with the index file's page reads and writes per
// operation.
//
// The tables have the key field alone (EXAMEN, 100 characters, language driver 0x03 as the
// reference table): the key, the tag and its pages are those of the reference table, the
// records 100 bytes instead of 1511 so that 100 000 of them stay small.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include <unistd.h>

#include "dbf/DbfFile.h"
#include "dbf/IndexFile.h"

namespace {

// A folder of the benchmark's tables, removed when the program ends.
struct TBenchFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("kavelor-index-bench-" + std::to_string(::getpid()));
    TBenchFolder() { std::filesystem::create_directories(path); }
    ~TBenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& BenchFolder() {
    static TBenchFolder folder;
    return folder.path;
}

std::string RandomKey(std::mt19937& random) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string k;
    int length = 6 + static_cast<int>(random() % 20);
    for (int i = 0; i < length; ++i) k += letters[random() % 52];
    return k;
}

// A table of n records with random keys and its production index with the tag EXAMEN, made once
// per n. Returns the table's path.
std::string Table(int n) {
    static std::map<int, std::string> made;
    auto it = made.find(n);
    if (it != made.end()) return it->second;
    std::string path = (BenchFolder() / ("t" + std::to_string(n) + ".dbf")).string();
    {
        TDbfFile t;
        t.FileName = path;
        t.Mode = pfExclusiveCreate;
        t.SetLanguageId(0x03);
        t.Open();
        TDbfFieldDefs fields;
        TDbfFieldDef d;
        d.FieldName = "EXAMEN";
        d.FieldType = TFieldType::ftString;
        d.Size = 100;
        fields.Add(d);
        t.FinishCreate(fields);
        std::mt19937 random(static_cast<unsigned>(n));
        std::vector<uint8_t> rec(static_cast<size_t>(t.RecordSize()));
        for (int i = 0; i < n; ++i) {
            t.InitRecord(rec.data());
            t.SetFieldText(t.FieldDefs()[0], RandomKey(random), rec.data());
            t.Insert(rec.data());
        }
        t.ProductionIndexOpener = OpenProductionIndex;
        OpenIndex(t, "EXAMEN", "EXAMEN", ixExpression, false);
        t.Close();
    }
    made[n] = path;
    return path;
}

struct Opened {
    TDbfFile table;
    TIndexFile* index = nullptr;
    Opened(const std::string& path, TPagedFileMode mode) {
        table.ProductionIndexOpener = OpenProductionIndex;
        table.FileName = path;
        table.Mode = mode;
        table.Open();
        index = dynamic_cast<TIndexFile*>(table.ProductionIndex());
        index->SetIndexName("EXAMEN");
    }
};

void Report(benchmark::State& state, const TPagedFile::Stats& before,
            const TPagedFile::Stats& after, double operations) {
    state.counters["reads/op"] = double(after.reads - before.reads) / operations;
    state.counters["writes/op"] = double(after.writes - before.writes) / operations;
}

void BM_RebuildTag(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Opened o(Table(n), pfExclusiveOpen);
    auto before = o.index->IoStats();
    for (auto _ : state) o.index->RebuildTag();
    Report(state, before, o.index->IoStats(), double(state.iterations()));
    int depth = 0;
    for (TMdxPage* p = o.index->SelectedTag()->Root(); p; p = p->IsLeaf() ? nullptr : p->Lower())
        ++depth;
    state.counters["depth"] = depth;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RebuildTag)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A walk of the whole tag. Shared access re-reads the tag header and the path at every step;
// exclusive access reads a page only when the walk crosses a page boundary.
void WalkTag(benchmark::State& state, TPagedFileMode mode) {
    int n = static_cast<int>(state.range(0));
    Opened o(Table(n), mode);
    auto before = o.index->IoStats();
    int64_t steps = 0;
    for (auto _ : state) {
        o.index->First();
        while (o.index->Next()) ++steps;
    }
    Report(state, before, o.index->IoStats(), double(steps));  // per step
    state.SetItemsProcessed(steps);
}

void BM_WalkTagShared(benchmark::State& state) { WalkTag(state, pfReadWriteOpen); }
BENCHMARK(BM_WalkTagShared)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WalkTagExclusive(benchmark::State& state) { WalkTag(state, pfExclusiveOpen); }
BENCHMARK(BM_WalkTagExclusive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchKeyShared(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Opened o(Table(n), pfReadWriteOpen);
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) {
        std::string k = RandomKey(random);
        k.resize(100, ' ');
        keys.push_back(k);
    }
    auto before = o.index->IoStats();
    size_t i = 0;
    for (auto _ : state) {
        bool found = o.index->SearchKey(
            reinterpret_cast<const uint8_t*>(keys[i++ % keys.size()].data()), skEqual);
        benchmark::DoNotOptimize(found);
    }
    Report(state, before, o.index->IoStats(), double(state.iterations()));
}
BENCHMARK(BM_SearchKeyShared)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
