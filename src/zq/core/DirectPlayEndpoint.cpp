/*
 * Turns the options file and the command line into one request to host or to join a game. The
 * hosting port is settled first, because it is also the fallback for both "-host" and "-join";
 * then the tokens are scanned in order, and an accepted request replaces the one before it. The
 * functions for the running game feed the same code from g_LoadedGame.options.
 */
#include "zq/core/DirectPlayEndpoint.h"

#include "Base/IniFile.h"
#include "Runner/Runner_Load.h"
#include "zq/core/HubEndpoint.h"

int ZqDirectPlay_HostPort(const IniFile* options) {
    int port = 5395;
    if (options) {
        if (IniKey* key = options->FindKey("Netplay", "HostPort")) {
            int value = 0;
            if (ZqEndpoint_ParsePort(key->value, &value))
                port = value;
            else
                ZqEndpoint_Refuse("HostPort of options.ini", key->value, "not a port from 1 to 65535");
        }
    }
    return port;
}

ZqDirectPlay ZqDirectPlay_Configured(const IniFile* options, const std::vector<std::string>& arguments) {
    ZqDirectPlay play;
    const int hostPort = ZqDirectPlay_HostPort(options);
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-host") {
            play = ZqDirectPlay{ZqDirectPlay::Host, "", hostPort};
            // The port is optional: a following token of digits is it.
            int port = 0;
            // "-host 6000" consumes both tokens, while in "-host -join b" the second token does
            // not parse, prints nothing and is left for the loop to read as an option.
            if (i + 1 < arguments.size() && ZqEndpoint_ParsePort(arguments[i + 1], &port, true)) {
                play.port = port;
                ++i;
            }
        } else if (arguments[i] == "-join") {
            std::string value = i + 1 < arguments.size() ? arguments[++i] : std::string();
            std::string address;
            int port = hostPort;
            // A refused value leaves play as it was, so an earlier accepted request still stands.
            if (!ZqEndpoint_ParseAddressPort("-join", value, &address, &port)) continue;
            play = ZqDirectPlay{ZqDirectPlay::Join, address, port};
        }
    }
    return play;
}

ZqDirectPlay ZqDirectPlay_OfRunningGame() {
    return ZqDirectPlay_Configured(g_LoadedGame.options, ZqEndpoint_Arguments());
}

int ZqDirectPlay_HostPortOfRunningGame() { return ZqDirectPlay_HostPort(g_LoadedGame.options); }

std::string ZqDirectPlay_AliasOfRunningGame() {
    const IniFile* options = g_LoadedGame.options;
    IniKey* key = options ? options->FindKey("Netplay", "Name") : nullptr;
    return key ? key->value : std::string();
}
