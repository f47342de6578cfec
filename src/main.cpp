#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("brelvo 0.1.0\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: brelvo [--device phone] [FILE]\n");
            return 0;
        }
    }
    std::fprintf(stderr, "brelvo: the editor window is not built yet\n");
    return 1;
}
