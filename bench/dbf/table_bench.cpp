// Appending and reading records of a reference table, in shared (6) and exclusive (4) access.
// Arguments: record count, access mode. The counter "per_record" is the time of one record.
//
// Reading uses tables kept in $TMPDIR/kavelor-bench-dbf (built on first use), so that a run under
// `strace -c -f` with a read filter counts the reads alone once the tables exist.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/ReferenceTable.h"
#include "dbf/DbfFile.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "kavelor-bench-dbf";
    fs::create_directories(dir);
    return dir;
}

void CreateEmpty(const std::string& path) {
    fs::remove(path);
    fs::remove(fs::path(path).replace_extension(".dbt"));
    TDbfFile f;
    f.FileName = path;
    f.Mode = pfExclusiveCreate;
    f.SetLanguageId(0x03);
    f.Open();
    f.FinishCreate(kavelor::reference::FieldDefs());
    f.Close();
}

void Append(TDbfFile& f, int64_t count) {
    std::vector<uint8_t> rec(static_cast<size_t>(f.RecordSize()));
    const TDbfFieldDef& examen = *f.FieldDefs().Find("EXAMEN");
    const TDbfFieldDef& origine = *f.FieldDefs().Find("ORIGINE");
    for (int64_t i = 0; i < count; ++i) {
        f.InitRecord(rec.data());
        f.SetFieldText(examen, "Examen " + std::to_string(i), rec.data());
        f.SetFieldText(origine, "Biochimie", rec.data());
        f.Insert(rec.data());
    }
}

void BM_Append(benchmark::State& state) {
    const int64_t n = state.range(0);
    const auto mode = static_cast<TPagedFileMode>(state.range(1));
    const std::string path = (BenchFolder() / ("append-" + std::to_string(n) + ".dbf")).string();
    for (auto _ : state) {
        state.PauseTiming();
        CreateEmpty(path);
        TDbfFile f;
        f.FileName = path;
        f.Mode = mode;
        f.Open();
        state.ResumeTiming();
        Append(f, n);
        state.PauseTiming();
        f.Close();
        state.ResumeTiming();
    }
    state.counters["per_record"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_Read(benchmark::State& state) {
    const int64_t n = state.range(0);
    const auto mode = static_cast<TPagedFileMode>(state.range(1));
    const std::string path = (BenchFolder() / ("read-" + std::to_string(n) + ".dbf")).string();
    if (!fs::exists(path) ||
        fs::file_size(path) < kavelor::reference::kHeaderSize +
                                  kavelor::reference::kRecordSize * static_cast<uintmax_t>(n)) {
        CreateEmpty(path);
        TDbfFile f;
        f.FileName = path;
        f.Mode = pfExclusiveOpen;
        f.Open();
        Append(f, n);
    }
    TDbfFile f;
    f.FileName = path;
    f.Mode = mode;
    f.Open();
    std::vector<uint8_t> rec(static_cast<size_t>(f.RecordSize()));
    for (auto _ : state) {
        const int count = f.RecordCount();
        for (int r = 1; r <= count; ++r) {
            f.ReadRecord(r, rec.data());
            benchmark::DoNotOptimize(rec.data());
        }
    }
    state.counters["per_record"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void Cases(benchmark::internal::Benchmark* b) {
    for (int64_t n : {10000, 100000})
        for (int64_t mode : {pfReadWriteOpen, pfExclusiveOpen}) b->Args({n, mode});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Append)->Apply(Cases)->Iterations(1);
BENCHMARK(BM_Read)->Apply(Cases);

BENCHMARK_MAIN();
