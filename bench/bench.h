#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// A benchmark compares our time with a floor measured in the same run (the
/// bare library call, the bare GL loop, ...). It passes when ours / floor is
/// at most `limit`.
namespace bench {

struct Figure {
    std::string name;
    double ours = 0.0;   // seconds
    double floor = 0.0;  // seconds
    double limit = 0.0;  // the largest acceptable ours / floor
};

using BenchFunction = std::function<std::vector<Figure>()>;

/// Registers `function` under `name`; brelvo-bench NAME runs only that one.
struct Registration {
    Registration(const char* name, BenchFunction function);
};

/// A part of a benchmark that must run in a fresh process of its own (a
/// program's start, say): `brelvo-bench --child NAME` runs it and exits with
/// its status. `spawnChild` starts one.
using ChildFunction = std::function<int(int& argc, char** argv)>;
struct ChildRegistration {
    ChildRegistration(const char* name, ChildFunction function);
};
/// Runs the child registered as `name`; 2 when there is none.
int runChild(const std::string& name, int& argc, char** argv);

struct ChildRun {
    double seconds = 0.0;  // from the launch to the child's first line
    std::string line;
};

/// Launches this program as child `name` (with `arguments` after its name)
/// on the offscreen platform with `home` as its home folder, and waits for
/// its first line on standard output and for its end. Nothing when it could
/// not start, failed, or printed no line.
std::optional<ChildRun> spawnChild(const std::string& name, const std::filesystem::path& home,
                                   const std::vector<std::string>& arguments = {});

/// A folder of the benchmark's own under the temporary folder; it goes, with
/// everything in it, when the object does.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// The best of `repeats` runs of `work`, in seconds.
double bestTime(int repeats, const std::function<void()>& work);
/// The best of `repeats` runs of `work`, in seconds of this thread's CPU
/// time: what a run takes with a core to itself, however busy the machine
/// is. Only for work done on the calling thread alone.
double bestThreadTime(int repeats, const std::function<void()>& work);

}  // namespace bench

#define BRELVO_BENCH_CONCAT2(a, b) a##b
#define BRELVO_BENCH_CONCAT(a, b) BRELVO_BENCH_CONCAT2(a, b)
/// BRELVO_BENCH("open", [] { return std::vector<bench::Figure>{...}; });
#define BRELVO_BENCH(name, ...) \
    static const ::bench::Registration BRELVO_BENCH_CONCAT(g_bench_, __LINE__)(name, __VA_ARGS__)
