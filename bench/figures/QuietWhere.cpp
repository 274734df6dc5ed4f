// Where the quiet frames of real play allocate: plays levels as figures_bench does, records
// the call stack of every allocation made on the frame's thread, and for every quiet frame
// (steady driving and SDK frames, bench/common/RealPlay.h; or every frame of one kind) that
// allocated prints its kind, its count and the sites of its allocations, then each distinct
// stack with how often it was seen. The bot's thinking (app::AutoplayPlanner) shows among the
// stacks, though the frame's count leaves it out. Names and lines need a build with -g
// (addr2line reads them):
//   cmake -S . -B build/trace -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g
//   build/trace/bench/figures/quiet_where [levels, 3] [seed, 1] [kind: the quiet ones, or one
//   of RealPlay's kinds such as checkpoint or hit]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <pthread.h>
#include <string>
#include <vector>

#include "common/AllocationCounter.h"
#include "common/RealPlay.h"

namespace {

constexpr int kDepth = 28;
constexpr int kPerFrame = 4096;

struct Stack {
    int depth = 0;
    void* frames[kDepth];
};

std::array<Stack, kPerFrame>* gStacks;
int gCount = 0;
pthread_t gMain;

void Record() {
    if (!pthread_equal(pthread_self(), gMain)) return;
    if (gCount >= kPerFrame) return;
    Stack& s = (*gStacks)[static_cast<std::size_t>(gCount++)];
    s.depth = backtrace(s.frames, kDepth);
}

std::string SymbolizeUncached(void* address);

std::string Symbolize(void* address) {
    static std::map<void*, std::string> known;
    auto it = known.find(address);
    if (it == known.end()) it = known.emplace(address, SymbolizeUncached(address)).first;
    return it->second;
}

// The allocation's site: the first frame of the program's own code above the allocator.
std::string Site(const Stack& s) {
    for (int i = 2; i < s.depth; ++i) {
        std::string where = Symbolize(s.frames[i]);
        if (where.empty() || where.rfind("operator new", 0) == 0 || where.find("BulletMemory") != std::string::npos) continue;
        return where.substr(0, where.find('\n'));
    }
    return "?";
}

std::string SymbolizeUncached(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "?";
    const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -C -f -i -p -e '%s' 0x%zx", info.dli_fname, static_cast<std::size_t>(offset));
    // The program's own functions only, one line each: the standard library's inlined
    // internals say nothing of where the allocation comes from.
    std::string out;
    if (FILE* p = popen(command, "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
            std::string l = line;
            while (!l.empty() && l.back() == '\n') l.pop_back();
            if (l.rfind(" (inlined by) ", 0) == 0) l = l.substr(14);
            if (l.find("/usr/include/") != std::string::npos || l.rfind("std::", 0) == 0 ||
                l.rfind("void std::", 0) == 0 || l.rfind("__", 0) == 0)
                continue;
            if (const auto paren = l.find('('); paren != std::string::npos) {
                const auto at = l.rfind(" at ");
                const auto src = l.rfind(" /");
                const auto where = at != std::string::npos ? at + 4 : (src != std::string::npos ? src + 1 : std::string::npos);
                std::string file = where != std::string::npos ? l.substr(where) : "";
                if (const auto cut = file.find("/src/"); cut != std::string::npos) file = file.substr(cut + 1);
                if (const auto cut = file.find("/bench/"); cut != std::string::npos) file = file.substr(cut + 1);
                l = l.substr(0, paren) + "  " + file;
            }
            if (!out.empty()) out += "\n  ";
            out += l;
        }
        pclose(p);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int levels = argc > 1 ? std::atoi(argv[1]) : 3;
    const int seed = argc > 2 ? std::atoi(argv[2]) : 1;
    const char* kind = argc > 3 ? argv[3] : nullptr;
    const auto traced = [kind](const bench::PlayedFrame& f) {
        return kind ? std::strcmp(bench::kFrameKindNames[f.kind], kind) == 0 : f.Quiet();
    };
    gMain = pthread_self();
    gStacks = new std::array<Stack, kPerFrame>();
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder before the hook needs it
    std::map<std::vector<void*>, int> seen;
    std::map<std::vector<void*>, std::string> firstFrame;
    int frame = 0;
    bench::SetAllocationHook(&Record);
    bench::PlayLevels(levels, seed, [&](const bench::PlayedFrame& f) {
        ++frame;
        if (traced(f) && f.allocations > 0) {
            bench::SetAllocationHook(nullptr);
            std::printf("frame %d of level %d: %s, %llu allocations\n", frame, f.levelsFinished,
                        bench::kFrameKindNames[f.kind], static_cast<unsigned long long>(f.allocations));
            std::map<std::string, int> sites;
            for (int i = 0; i < gCount; ++i) ++sites[Site((*gStacks)[static_cast<std::size_t>(i)])];
            for (const auto& [site, n] : sites) std::printf("    %3d  %s\n", n, site.c_str());
            for (int i = 0; i < gCount; ++i) {
                const Stack& s = (*gStacks)[static_cast<std::size_t>(i)];
                std::vector<void*> key(s.frames + 2, s.frames + s.depth);
                if (!seen[key]++) firstFrame[key] = std::to_string(frame);
            }
            bench::SetAllocationHook(&Record);
        }
        gCount = 0;
    });
    bench::SetAllocationHook(nullptr);
    std::vector<std::pair<int, std::vector<void*>>> sorted;
    for (auto& [key, n] : seen) sorted.push_back({n, key});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [n, key] : sorted) {
        std::printf("\n=== %d times (first in frame %s)\n", n, firstFrame[key].c_str());
        for (void* a : key) {
            const std::string where = Symbolize(a);
            if (!where.empty()) std::printf("  %s\n", where.c_str());
            if (where.find("Engine::Frame") != std::string::npos || where.find("RunAutoplay") != std::string::npos) break;
        }
    }
    return 0;
}
