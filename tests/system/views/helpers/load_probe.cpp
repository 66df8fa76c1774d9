// A stand-in for an open app with a load: keeps `megabytes` of memory in use
// and keeps one core busy for `percent` of the time, until it is ended.
// Prints "ready" once its memory is in place.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 10;
    const long percent = argc > 2 ? std::atol(argv[2]) : 0;
    std::vector<char> memory(size_t(megabytes) * 1000000);
    std::memset(memory.data(), 1, memory.size()); // touched, so it is really in use
    std::printf("ready\n");
    std::fflush(stdout);
    using clock = std::chrono::steady_clock;
    volatile unsigned spin = 0;
    for (;;) {
        const auto start = clock::now();
        while (clock::now() - start < std::chrono::milliseconds(percent))
            spin = spin + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100 - percent));
    }
}
