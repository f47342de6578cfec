#include <cstdio>
#include <cstring>

// brelvo-probe COMMAND ...: runs one piece of the product's own code with no display.
int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr, "usage: brelvo-probe COMMAND ARGUMENTS\n");
        return argc < 2 ? 1 : 0;
    }
    std::fprintf(stderr, "brelvo-probe: unknown command %s\n", argv[1]);
    return 1;
}
