/*
 * Runs the registered benchmarks and compares each measured figure with its floor, or runs one
 * registered child in a fresh process. Registration objects fill two maps, normally before main
 * starts, and main then walks the benchmarks in name order. A benchmark that needs a process of
 * its own calls spawnChild, which starts this same program with --child; main hands that run to
 * runChild, and the child's first output line travels back through a pipe. The timing helpers
 * report the best of several repeats, which is least disturbed by other load.
 */
#include "bench.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {

// The map is a local static, so it is built on first use and is ready for a registration from any
// source file, whatever order their static objects are constructed in. The same holds for
// children().
std::map<std::string, BenchFunction>& registry()
{
    static std::map<std::string, BenchFunction> functions;
    return functions;
}

std::map<std::string, ChildFunction>& children()
{
    static std::map<std::string, ChildFunction> functions;
    return functions;
}

}  // namespace

Registration::Registration(const char* name, BenchFunction function)
{
    // emplace keeps the entry already there, so a second benchmark under the same name is dropped
    // silently.
    registry().emplace(name, std::move(function));
}

ChildRegistration::ChildRegistration(const char* name, ChildFunction function)
{
    children().emplace(name, std::move(function));
}

// The child gets the full command line: "--child" at index 1, its name at 2 and its own arguments
// from 3. An unknown name returns 2, which spawnChild reports as a failed run.
int runChild(const std::string& name, int& argc, char** argv)
{
    const auto found = children().find(name);
    if (found == children().end()) {
        std::fprintf(stderr, "brelvo-bench: no child named %s\n", name.c_str());
        return 2;
    }
    return found->second(argc, argv);
}

// Returns the child's first output line and the seconds from launch until that line was read. The
// result is empty when the pipe or the launch fails, when the child is killed or exits with a
// nonzero status, or when it prints nothing on that line.
std::optional<ChildRun> spawnChild(const std::string& name, const std::filesystem::path& home,
                                   const std::vector<std::string>& arguments)
{
    std::filesystem::create_directories(home);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        // Dropping these entries keeps the parent's folders and display platform from reaching the
        // child; HOME and the platform are set anew below.
        if (text.starts_with("HOME=") || text.starts_with("XDG_") || text.starts_with("QT_QPA_PLATFORM="))
            continue;
        variables.emplace_back(text);
    }
    variables.push_back("HOME=" + home.string());
    variables.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    // The pointers lead into the strings of variables, which must not grow or change from here
    // until the launch. The same goes for words and args.
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The link names the running executable, so the child is the same program whatever the working
    // directory or argv[0].
    std::vector<std::string> words{std::filesystem::read_symlink("/proc/self/exe").string(), "--child", name};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& word : words)
        args.push_back(word.data());
    args.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = ::posix_spawn(&pid, words[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    ChildRun run;
    char c = 0;
    // Ends at the first newline or at end of input. A child that exits silently gives end of input
    // only because the parent has closed its own write end.
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        run.line += c;
    // Taken before waitpid, so the child's shutdown is not counted.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.line.empty())
        return std::nullopt;
    return run;
}

// The process id in the name keeps runs at the same time out of each other's folders.
ScratchFolder::ScratchFolder(const std::string& name)
    : m_path(std::filesystem::temp_directory_path() / ("brelvo-bench-" + name + "-" + std::to_string(::getpid())))
{
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The overload with an error code reports a failed removal without throwing, which matters in
    // a destructor.
    std::filesystem::remove_all(m_path, ignored);
}

// Runs of 0.30, 0.28 and 0.31 seconds give 0.28. With no repeats the result is infinity.
double bestTime(int repeats, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Counts only the CPU time of the calling thread: waiting, and work done on other threads, does
// not show.
double bestThreadTime(int repeats, const std::function<void()>& work)
{
    const auto now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < repeats; ++i) {
        const double start = now();
        work();
        best = std::min(best, now() - start);
    }
    return best;
}

}  // namespace bench

// brelvo-bench [NAME]: a line per figure, "name ours floor ratio limit"; the
// exit status is 1 when a figure is over its limit or NAME is unknown.
int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return bench::runChild(argv[2], argc, argv);
    const char* only = argc > 1 ? argv[1] : nullptr;
    bool found = false;
    bool within = true;
    for (const auto& [name, function] : bench::registry()) {
        if (only && name != only)
            continue;
        found = true;
        for (const auto& figure : function()) {
            // 0.50 against a floor of 0.25 gives 2.00 and fails a limit of 1.50. A floor of zero
            // gives ratio 0, which passes any limit that is not negative.
            const double ratio = figure.floor > 0.0 ? figure.ours / figure.floor : 0.0;
            std::printf("%s %.6f %.6f %.2f %.2f\n", figure.name.c_str(), figure.ours, figure.floor, ratio,
                        figure.limit);
            // Sends the line out at once even into a pipe, so it is not lost if a later benchmark
            // crashes.
            std::fflush(stdout);
            if (ratio > figure.limit)
                within = false;
        }
    }
    if (only && !found) {
        std::fprintf(stderr, "brelvo-bench: no benchmark named %s\n", only);
        return 1;
    }
    return within ? 0 : 1;
}
