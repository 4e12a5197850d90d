// Gorvath: the game's executable. The engine takes over from here.
#include <cstdio>

#include "Runner/Banner.h"

int main(int, char**) {
    std::printf("%s\n", Runner_Banner());
    return 0;
}
