// The hot paths' figures in one run, each beside the figure to reach:
//   - the dent step with its normals and bounds read (what the window draws), after one hard
//     hit on the sedan remade at 2k, 20k and 200k vertices, against a plain copy of the panels'
//     two vertex arrays (goal: at most 8 times the copy at every size);
//   - real play, 20 levels by the bot for each of the seeds 1, 2 and 3, every frame counted
//     and sorted by kind (bench/common/RealPlay.h): the allocations in a quiet driving frame
//     (steady driving, a checkpoint passed again included, and SDK frames; goal: 0 in every
//     one), those of a checkpoint's first reach beside them (its snapshot of the car's damage
//     history is a copy by the rules, and the in-game screen shows its notice), the worst hit
//     frame (goal: at most 10), and the simulated time against the wall time of the run, the
//     bot's thinking included (goal: at least 1000 times);
//   - resident memory from level 50 to level 200 (goal: under 256 kB): its growth from the
//     first half of that span to the second (its least at a level's end in each), with the
//     end-to-end difference beside it, and the heap in use's growth taken the same way, which
//     tells the game's own growth from the allocator's;
//   - the frame cost of one parked wreck: a scene with one parked, dented car against the same
//     scene without it, per frame and in heap memory (goal: about 0 a frame, memory about its
//     own mesh: at most half as much again as the positions and normals of its mesh instances).
// `--quick` runs a short pass of everything (a smoke test): its figures mean nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "common/DentStep.h"
#include "common/MemoryFigures.h"
#include "common/ParkedWreck.h"
#include "common/RealPlay.h"

namespace {

using Clock = std::chrono::steady_clock;

void Line(const std::string& figure, const std::string& measured, const std::string& goal, const char* verdict) {
    std::printf("%-58s %-52s %-22s %s\n", figure.c_str(), measured.c_str(), goal.c_str(), verdict);
}

void Row(const std::string& figure, const std::string& measured, const std::string& goal, bool met) {
    Line(figure, measured, goal, met ? "met" : "not met");
}

std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Runs `play` in a child process and hands back what it returns: each run of the game starts
// from a process of its own, as the host's runs do.
template <class T, class Play>
T InChild(Play&& play) {
    static_assert(std::is_trivially_copyable_v<T>);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("no fork");
    if (child == 0) {
        close(fds[0]);
        const T result = play();
        const char* bytes = reinterpret_cast<const char*>(&result);
        for (std::size_t done = 0; done < sizeof result;) {
            const ssize_t n = write(fds[1], bytes + done, sizeof result - done);
            if (n <= 0) _exit(1);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    T result{};
    char* bytes = reinterpret_cast<char*>(&result);
    std::size_t done = 0;
    while (done < sizeof result) {
        const ssize_t n = read(fds[0], bytes + done, sizeof result - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (done != sizeof result || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a run of the game failed");
    return result;
}

struct Resident {
    long kilobytes[201] = {};  // at the end of each level
    double heapKilobytes[201] = {};
    int levels = 0;
};

struct SeedPlay {
    int seed = 0;
    std::uint64_t frames[bench::kFrameKinds] = {}, allocating[bench::kFrameKinds] = {}, worst[bench::kFrameKinds] = {};
    std::uint64_t quiet = 0, quietAllocating = 0, quietAllocations = 0, quietWorst = 0;
    long long simulatedFrames = 0;
    double wallSeconds = 0;
};

SeedPlay PlaySeed(int seed, int levels) {
    SeedPlay p;
    p.seed = seed;
    const auto t0 = Clock::now();
    const app::AutoplaySummary summary = bench::PlayLevels(levels, seed, [&](const bench::PlayedFrame& f) {
        ++p.frames[f.kind];
        if (f.allocations > 0) ++p.allocating[f.kind];
        p.worst[f.kind] = std::max(p.worst[f.kind], f.allocations);
        if (!f.Quiet()) return;
        ++p.quiet;
        p.quietAllocations += f.allocations;
        if (f.allocations > 0) ++p.quietAllocating;
        p.quietWorst = std::max(p.quietWorst, f.allocations);
    });
    p.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    p.simulatedFrames = summary.frames;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int levels = quick ? 1 : 20;
    const int memoryFrom = quick ? 1 : 50, memoryTo = quick ? 2 : 200;
    const int dentSteps = quick ? 2 : 200;
    const int wreckFrames = quick ? 10 : 3000;

    std::vector<SeedPlay> plays;
    for (int seed = 1; seed <= 3; ++seed) plays.push_back(InChild<SeedPlay>([&] { return PlaySeed(seed, levels); }));

    const Resident resident = InChild<Resident>([&] {
        Resident r;
        bench::PlayLevels(memoryTo, 1, [&](const bench::PlayedFrame& f) {
            if (r.levels < f.levelsFinished && r.levels < 201) {
                r.heapKilobytes[r.levels] = bench::HeapKilobytes();
                r.kilobytes[r.levels++] = bench::ResidentKilobytes();
            }
        });
        return r;
    });

    std::printf("\n%-58s %-52s %-22s %s\n", "figure", "measured", "goal", "");
    for (int vertices : {2000, 20000, 200000}) {
        bench::DentStepMeasure dent(quick ? 2000 : vertices, 1, bench::DentReads::NormalsAndBounds);
        for (int i = 0; i < dentSteps; ++i) dent.Step();
        const bench::DentStepFigures& f = dent.figures();
        Row(Format("dent step, normals and bounds read, %.0fk vertices", static_cast<double>(f.vertices) / 1000.0),
            Format("%.1fx the copy, %.2f allocations a step", f.Ratio(),
                   static_cast<double>(f.allocations) / static_cast<double>(f.steps)),
            "<= 8x", f.Ratio() <= 8.0);
        if (quick) break;
    }
    for (const SeedPlay& p : plays) {
        const double mean = p.quiet ? static_cast<double>(p.quietAllocations) / static_cast<double>(p.quiet) : 0;
        const double share = p.quiet ? 100.0 * static_cast<double>(p.quietAllocating) / static_cast<double>(p.quiet) : 0;
        Row(Format("allocations in a quiet driving frame, seed %.0f", p.seed),
            Format("mean %.3f, %.2f %% of frames, worst %.0f", mean, share, static_cast<double>(p.quietWorst)),
            "0 in every one", p.quietWorst == 0);
    }
    for (const SeedPlay& p : plays) {
        const double checkpoints = static_cast<double>(p.frames[bench::kCheckpoint]);
        Line(Format("  beside them: a checkpoint's first reach, seed %.0f", p.seed),
             Format("%.0f frames, worst %.0f allocations", checkpoints, static_cast<double>(p.worst[bench::kCheckpoint])),
             "(a copy by the rules)", "");
    }
    for (const SeedPlay& p : plays)
        Row(Format("allocations in a hit frame, seed %.0f", p.seed),
            Format("worst %.0f", static_cast<double>(p.worst[bench::kHit])), "<= 10", p.worst[bench::kHit] <= 10);
    for (const SeedPlay& p : plays) {
        const double ratio = static_cast<double>(p.simulatedFrames) * static_cast<double>(app::kAutoplayFrameSeconds) / p.wallSeconds;
        Row(Format("simulated time against wall time, %.0f bot levels, seed %.0f", levels, p.seed),
            Format("%.0fx (%.1f s wall)", ratio, p.wallSeconds), ">= 1000x", ratio >= 1000.0);
    }
    if (resident.levels >= memoryTo) {
        // Both swing by a thousand kB with what the level at hand holds (obstacles, parked
        // cars), so two single levels tell more of those two levels than of a growth: the least
        // over each half of the span tells a growth of the game's own. The end-to-end figure
        // is printed beside it.
        const auto least = [&](const auto& series, int first, int last) {
            double value = static_cast<double>(series[first - 1]);
            for (int l = first; l <= last; ++l) value = std::min(value, static_cast<double>(series[l - 1]));
            return value;
        };
        const int middle = (memoryFrom + memoryTo) / 2;
        const auto growth = [&](const auto& series) {
            return least(series, middle + 1, memoryTo) - least(series, memoryFrom + 1, middle);
        };
        const double residentGrowth = growth(resident.kilobytes);
        const long endToEnd = resident.kilobytes[memoryTo - 1] - resident.kilobytes[memoryFrom - 1];
        Row(Format("resident memory from level %.0f to level %.0f", memoryFrom, memoryTo),
            Format("%+.0f kB (end to end %+.0f kB, %.0f kB at the end; heap in use %+.0f kB)", residentGrowth,
                   static_cast<double>(endToEnd), static_cast<double>(resident.kilobytes[memoryTo - 1]),
                   growth(resident.heapKilobytes)),
            "< 256 kB", residentGrowth < 256);
    }
    const auto wreck = InChild<bench::ParkedWreckFigures>([&] { return bench::MeasureParkedWreck(wreckFrames); });
    Row("frame cost of one parked wreck", Format("%.2f us a frame", wreck.microsecondsPerFrame), "about 0",
        wreck.microsecondsPerFrame < 0.1);
    // "About its own mesh": within half as much again as the vertices and normals it dents.
    Row("memory of one parked wreck",
        Format("%.0f kB heap; its own meshes %.0f kB", wreck.heapKilobytes, wreck.meshKilobytes),
        "about its own mesh", wreck.heapKilobytes < 1.5 * wreck.meshKilobytes);

    // Every frame of the three runs, by kind: none is left out of the rows above.
    std::printf("\n%-6s %-10s %8s %11s %7s\n", "seed", "frames", "count", "allocating", "worst");
    for (const SeedPlay& p : plays)
        for (int k = 0; k < bench::kFrameKinds; ++k)
            std::printf("%-6d %-10s %8llu %11llu %7llu\n", p.seed, bench::kFrameKindNames[k],
                        static_cast<unsigned long long>(p.frames[k]), static_cast<unsigned long long>(p.allocating[k]),
                        static_cast<unsigned long long>(p.worst[k]));
    return 0;
}
