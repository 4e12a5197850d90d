// Gorvath: the game's executable. The engine takes over from here.
#include "Runner/CompiledGameLink.h"
#include "Runner/Runner_Main.h"

int main(int argc, char** argv) {
    // The compiled game code and its embedded game data.
    CompiledGameLink_SetBuild(Game_CompiledGameLink());
    return Runner_Main(argc, argv);
}
