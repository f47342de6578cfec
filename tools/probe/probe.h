#pragma once

#include <functional>
#include <span>
#include <string>

/// brelvo-probe's commands. Each runs the product's own code with no display
/// and returns the exit status: 0 done, 1 input refused (one line on stderr).
namespace probe {

using Command = std::function<int(std::span<char*> arguments)>;

struct Registration {
    Registration(const char* name, const char* usage, Command command);
};

/// Prints "brelvo-probe: MESSAGE" on standard error and returns 1.
int refuse(const std::string& message);

/// Takes a trailing "--scale 1|2" off `args` into `scale` (1 where there is
/// none); false, with `args` as it was, when the value is neither.
bool takeScale(std::span<char*>& args, double& scale);

}  // namespace probe

#define BRELVO_PROBE_CONCAT2(a, b) a##b
#define BRELVO_PROBE_CONCAT(a, b) BRELVO_PROBE_CONCAT2(a, b)
/// BRELVO_PROBE_COMMAND("remove", "IN MASK OUT", [](std::span<char*> args) { ... });
#define BRELVO_PROBE_COMMAND(name, usage, ...) \
    static const ::probe::Registration BRELVO_PROBE_CONCAT(g_probe_, __LINE__)(name, usage, __VA_ARGS__)
