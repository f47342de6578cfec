/*
 * Looks up the first argument in a name-to-command table and runs the match on the remaining
 * arguments, its return value becoming the exit status. Registration objects with static storage
 * fill the table before main starts.
 */
#include "probe.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

namespace probe {
namespace {

struct Entry {
    std::string usage;
    Command command;
};

std::map<std::string, Entry>& registry()
{
    // Built on first call, so a Registration in another source file can use it whatever the order
    // of static initialisation.
    static std::map<std::string, Entry> commands;
    return commands;
}

void printUsage()
{
    std::fprintf(stderr, "usage: brelvo-probe COMMAND ARGUMENTS\n");
    for (const auto& [name, entry] : registry())
        std::fprintf(stderr, "  brelvo-probe %s %s\n", name.c_str(), entry.usage.c_str());
}

}  // namespace

Registration::Registration(const char* name, const char* usage, Command command)
{
    // emplace keeps the first entry when a name is registered twice.
    registry().emplace(name, Entry{usage, std::move(command)});
}

int refuse(const std::string& message)
{
    std::fprintf(stderr, "brelvo-probe: %s\n", message.c_str());
    return 1;
}

bool takeScale(std::span<char*>& args, double& scale)
{
    scale = 1.0;
    if (args.size() < 2 || std::string_view(args[args.size() - 2]) != "--scale")
        return true;
    const std::string_view value = args.back();
    if (value != "1" && value != "2")
        return false;
    scale = value == "2" ? 2.0 : 1.0;
    // For example, "in --scale 2" leaves "in" and sets 2.0.
    args = args.first(args.size() - 2);
    return true;
}

}  // namespace probe

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        probe::printUsage();
        return argc < 2 ? 1 : 0;
    }
    const auto found = probe::registry().find(argv[1]);
    if (found == probe::registry().end())
        return probe::refuse(std::string("unknown command ") + argv[1]);
    // argc is at least 2 here, so the span may be empty but its length never wraps.
    return found->second.command(std::span<char*>(argv + 2, static_cast<size_t>(argc - 2)));
}
