// Faults that only a sanitizer sees: without one each runs to its end and exits
// with some status; under make check's sanitizers each is reported and halts.
//   planted_fault heap    reads one int past a heap block (AddressSanitizer)
//   planted_fault float   converts 1e10 to int (UndefinedBehaviorSanitizer)
//   planted_fault shift   shifts an int by 40 (UndefinedBehaviorSanitizer)
#include <cstring>

int main(int argc, char **argv)
{
    // From the command line, so that no compiler can see the fault coming.
    volatile int n = argc + 2; // 4 with one argument
    if (argc == 2 && std::strcmp(argv[1], "heap") == 0) {
        int *block = new int[n];
        block[0] = 1;
        const int past = block[n];
        delete[] block;
        return past & 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "float") == 0) {
        volatile float big = 2.5e9f * float(n);
        return int(big) & 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "shift") == 0) {
        volatile int by = n * 10;
        return (1 << by) & 1;
    }
    return 2;
}
