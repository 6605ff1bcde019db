// What pressing Send costs before the socket: the window's text converted to
// local bytes, then laid out as a packet.

#include "AllocationCounter.h"
#include "LocalText.h"
#include "NoticePacket.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace
{
// A full-length notice with a line break, as typed into the window.
std::wstring TypicalNotice()
{
    std::wstring text = L"The file server restarts at 18:00 today.\n"
                        L"Please save your work and log off before then. Thank you";
    while (text.length() < MaxNoticeLength)
        text += L'.';
    return text;
}

void BM_ToLocalBytesThenBuildPacket(benchmark::State& state)
{
    const std::wstring text = TypicalNotice();
    const std::size_t before = AllocationCount();
    for (auto _ : state)
    {
        const LocalBytes local = ToLocalBytes(text, MaxNoticeLength);
        std::optional<std::string> packet = BuildNoticePacket(local.bytes);
        benchmark::DoNotOptimize(packet->data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations()); // packets
    state.counters["allocs/packet"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ToLocalBytesThenBuildPacket);

// Argument: message length in bytes. A packet of 15 bytes or less fits the
// string's inline buffer and needs no allocation at all.
void BM_BuildNoticePacket(benchmark::State& state)
{
    const std::string message(static_cast<std::size_t>(state.range(0)), 'x');
    const std::size_t before = AllocationCount(); // the loop itself allocates nothing
    for (auto _ : state)
    {
        std::optional<std::string> packet = BuildNoticePacket(message);
        benchmark::DoNotOptimize(packet->data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/packet"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildNoticePacket)->Arg(5)->Arg(60)->Arg(MaxNoticeLength);
} // namespace
