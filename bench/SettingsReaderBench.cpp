// notice.ini reader throughput, through the reader the command line uses (the
// window's differs only in its file stream). `wc -w` on the same big file is the yardstick: both make one
// pass over the bytes splitting words, so the reader should keep pace with it
// at every size (a slower rate for bigger files would mean it is not linear).

#include "SettingsFile.h"
#include "ScratchFiles.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <string>

extern char** environ;

namespace
{
std::int64_t FileSize(const std::string& path)
{
    struct stat st = {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

void ReadFileRepeatedly(benchmark::State& state, const std::string& path)
{
    const std::int64_t size = FileSize(path);
    for (auto _ : state)
    {
        ServerSettings settings;
        if (LoadSettingsFile(path, settings).status != SettingsFileStatus::Loaded)
        {
            state.SkipWithError("the file did not load");
            break;
        }
        benchmark::DoNotOptimize(settings);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ReadExampleNoticeIni(benchmark::State& state)
{
    ReadFileRepeatedly(state, VOKRA_EXAMPLE_NOTICE_INI);
}
BENCHMARK(BM_ReadExampleNoticeIni);

void BM_ReadRepeatedPairs(benchmark::State& state)
{
    ReadFileRepeatedly(state, RepeatedPairsFile(static_cast<std::size_t>(state.range(0)) << 20));
}
// Sizes in MiB. The same rate at each size is what linear looks like.
BENCHMARK(BM_ReadRepeatedPairs)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `LC_ALL=C wc -w < file`: a byte-wise word count, like the reader's.
bool CountWordsWithWc(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char lcAll[] = "LC_ALL=C";
    char* env[] = {lcAll, nullptr};
    char wc[] = "wc";
    char words[] = "-w";
    char* argv[] = {wc, words, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "wc", &actions, nullptr, argv, env);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)
           && WEXITSTATUS(status) == 0;
}

void BM_WcWords(benchmark::State& state)
{
    const std::string& path = RepeatedPairsFile(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state)
    {
        if (!CountWordsWithWc(path))
        {
            state.SkipWithError("wc -w failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
// Wall time: the work happens in the child process.
BENCHMARK(BM_WcWords)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
