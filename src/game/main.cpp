// Gorvath: the game's executable. The engine takes over from here.
#include <cstdio>

#include "Runner/Banner.h"
#include "Runner/CompiledGameLink.h"

int main(int, char**) {
    // The compiled game code and its embedded game data.
    CompiledGameLink_SetBuild(Game_CompiledGameLink());
    std::printf("%s\n", Runner_Banner());
    return 0;
}
