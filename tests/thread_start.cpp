// Starts one thread and joins it: configuring a cross build runs this under the
// emulator to learn whether threads start there at all.
#include <thread>

int main()
{
    std::thread t([] {});
    t.join();
    return 0;
}
