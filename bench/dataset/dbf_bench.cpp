// Walking the table dataset with a Category filter that accepts one record in nine, as the main
// window's count does (First, then Next until EOF), with a grid of 20 rows attached: in table
// order, and in the order of the tag EXAMEN. Counters: "per_record" is the time per table record walked (accepted or not),
// "allocs_per_record" the heap allocations per table record during the walk (the goal is none),
// "allocs_at_open" those of opening the table, for comparison.
//
// The table lives in $TMPDIR/kavelor-bench-dataset (built on first use).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/Dbf.h"
#include "dataset/ReferenceTable.h"
#include "dbf/DbfFile.h"
#include "platform/db/DataLink.h"

namespace {
std::atomic<int64_t> allocations{0};  // every malloc of the process
}

// This program's operator new (beside the parser's benchmark) ends in malloc: counting malloc
// counts every heap allocation, whoever makes it.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 100000;
const auto& kCategories = kavelor::reference::kCategoryValues;

// The table of kRecords records, categories in turn; made once.
std::string BenchTable() {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "kavelor-bench-dataset";
    fs::create_directories(dir);
    const std::string path = (dir / "Kavelor.dbf").string();
    {
        TDbfFile probe;
        probe.FileName = path;
        probe.Mode = pfReadOnly;
        if (fs::exists(path)) {
            probe.Open();
            if (probe.RecordCount() == kRecords) return path;
            probe.Close();
        }
    }
    fs::remove(path);
    fs::remove(dir / "Kavelor.dbt");
    fs::remove(dir / "Kavelor.mdx");
    TDbfFile f;
    f.FileName = path;
    f.Mode = pfExclusiveCreate;
    f.SetLanguageId(0x03);
    f.Open();
    f.FinishCreate(kavelor::reference::FieldDefs());
    f.Close();
    f.Mode = pfExclusiveOpen;
    f.Open();
    std::vector<uint8_t> rec(static_cast<size_t>(f.RecordSize()));
    const TDbfFieldDef& examen = *f.FieldDefs().Find("EXAMEN");
    const TDbfFieldDef& origine = *f.FieldDefs().Find("ORIGINE");
    for (int i = 0; i < kRecords; ++i) {
        f.InitRecord(rec.data());
        f.SetFieldText(examen, "Examen " + std::to_string(i), rec.data());
        f.SetFieldText(origine, kCategories[i % 9], rec.data());
        f.Insert(rec.data());
    }
    f.Close();
    return path;
}

struct Grid : TDataLink {
    int64_t notifications = 0;
    void DataSetChanged() override { ++notifications; }
    void DataSetScrolled(int) override { ++notifications; }
};

// Walks the Category's view (First, Next until EOF) with a 20-row grid attached; `indexed` walks
// in the order of the tag EXAMEN (made at the first open), as the main window's Dbf1 does.
void FilteredWalk(benchmark::State& state, bool indexed) {
    const std::string path = BenchTable();
    TDbf dbf("Dbf1");
    dbf.SetTableName(path);
    if (indexed) {
        dbf.IndexDefs().Add("EXAMEN", "EXAMEN", ixExpression);
        dbf.SetIndexName("EXAMEN");
    }
    TDataSource source;
    source.SetDataSet(&dbf);
    Grid grid;
    grid.SetBufferCount(20);
    grid.SetDataSource(&source);
    const int64_t beforeOpen = allocations.load(std::memory_order_relaxed);
    dbf.Open();
    const int64_t openAllocs = allocations.load(std::memory_order_relaxed) - beforeOpen;
    dbf.SetFilter("ORIGINE ='H\xE9matologie'");
    dbf.SetFiltered(true);

    int64_t accepted = 0;
    int64_t allocs = 0;
    for (auto _ : state) {
        const int64_t before = allocations.load(std::memory_order_relaxed);
        dbf.First();
        while (!dbf.Eof()) {
            ++accepted;
            dbf.Next();
        }
        allocs += allocations.load(std::memory_order_relaxed) - before;
    }
    const double walked = static_cast<double>(state.iterations()) * kRecords;
    state.counters["per_record"] = benchmark::Counter(
        static_cast<double>(kRecords),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_record"] = static_cast<double>(allocs) / walked;
    state.counters["allocs_at_open"] = static_cast<double>(openAllocs);  // shows the count works
    state.counters["accepted_per_walk"] =
        static_cast<double>(accepted) / static_cast<double>(state.iterations());
}

void BM_FilteredTableOrderWalk(benchmark::State& state) { FilteredWalk(state, false); }
void BM_FilteredIndexOrderWalk(benchmark::State& state) { FilteredWalk(state, true); }
BENCHMARK(BM_FilteredTableOrderWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredIndexOrderWalk)->Unit(benchmark::kMillisecond);

}  // namespace
