// kavelor-db from its start to its exit, as a script calling it meets it: `info` of the shipped
// table (no key is ordered, so ICU is never loaded), `dump --index` (which orders keys and
// loads it), and a bare process for the floor of starting any program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kTool = std::string(KAVELOR_BUILD_DIR) + "/tools/kavelor-db";
const std::string kTable = std::string(KAVELOR_BUILD_DIR) + "/data/Kavelor.dbf";

// Runs the command with its output thrown away; false when it did not exit with 0.
bool Run(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& words) {
    for (auto _ : state) {
        if (!Run(words)) {
            state.SkipWithError(("\"" + words[0] + "\" failed").c_str());
            return;
        }
    }
}

void BM_BareProcess(benchmark::State& state) { Measure(state, {"/bin/true"}); }
BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToolInfo(benchmark::State& state) { Measure(state, {kTool, "info", kTable}); }
BENCHMARK(BM_ToolInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToolDumpInTagOrder(benchmark::State& state) {
    Measure(state, {kTool, "dump", "--index", "EXAMEN", kTable});
}
BENCHMARK(BM_ToolDumpInTagOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
