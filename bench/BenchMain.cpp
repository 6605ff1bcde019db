// Runs every benchmark, then puts the notice.ini reader's rate beside that of
// `wc -w` on the same file, and beside its own rate on a smaller file.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

namespace
{
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so a saved log reads cleanly.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            auto rate = run.counters.find("bytes_per_second");
            if (!run.error_occurred && rate != run.counters.end())
                bytesPerSecond[run.benchmark_name()] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary() const
    {
        const double reader = Rate("BM_ReadRepeatedPairs/64/real_time");
        const double reader1 = Rate("BM_ReadRepeatedPairs/1/real_time");
        const double wc = Rate("BM_WcWords/64/real_time");
        if (reader > 0 && wc > 0)
            std::printf(
                "\nnotice.ini reader on 64 MiB: %.0f MB/s; wc -w on the same file: %.0f MB/s;"
                " reader / wc = %.2f\n",
                reader / 1e6, wc / 1e6, reader / wc);
        if (reader > 0 && reader1 > 0)
            std::printf("reader rate at 64 MiB / at 1 MiB = %.2f (1.00 is linear)\n",
                        reader / reader1);
    }

private:
    double Rate(const std::string& name) const
    {
        auto found = bytesPerSecond.find(name);
        return found == bytesPerSecond.end() ? 0 : found->second;
    }

    std::map<std::string, double> bytesPerSecond;
};
} // namespace

int main(int argc, char** argv)
{
    // As the program runs: the toolkit takes the locale from the environment,
    // and the text conversion depends on it.
    std::setlocale(LC_ALL, "");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
