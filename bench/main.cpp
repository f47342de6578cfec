#include "bench.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <system_error>

#include <unistd.h>

namespace bench {
namespace {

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
    registry().emplace(name, std::move(function));
}

ChildRegistration::ChildRegistration(const char* name, ChildFunction function)
{
    children().emplace(name, std::move(function));
}

int runChild(const std::string& name, int& argc, char** argv)
{
    const auto found = children().find(name);
    if (found == children().end()) {
        std::fprintf(stderr, "brelvo-bench: no child named %s\n", name.c_str());
        return 2;
    }
    return found->second(argc, argv);
}

ScratchFolder::ScratchFolder(const std::string& name)
    : m_path(std::filesystem::temp_directory_path() / ("brelvo-bench-" + name + "-" + std::to_string(::getpid())))
{
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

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
            const double ratio = figure.floor > 0.0 ? figure.ours / figure.floor : 0.0;
            std::printf("%s %.6f %.6f %.2f %.2f\n", figure.name.c_str(), figure.ours, figure.floor, ratio,
                        figure.limit);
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
