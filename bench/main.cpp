#include <cstdio>

// brelvo-bench [NAME]: one line per figure, "name ours floor ratio limit".
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return 0;
}
