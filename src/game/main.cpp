// Gorvath: the game's executable. The engine takes over from here.
#include "Code/CompiledGameLink.h"
#include "Runner/Runner_Main.h"
#include "platform/SteamWrapper.h"

int main(int argc, char** argv) {
    // The compiled game code and its embedded game data.
    CompiledGameLink_SetBuild(Game_CompiledGameLink());
    // The game's Steam extension is our wrapper over the local broker.
    SteamWrapper_Register();
    return Runner_Main(argc, argv);
}
