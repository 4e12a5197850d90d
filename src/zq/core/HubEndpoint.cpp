#include "zq/core/HubEndpoint.h"

#include <cstdlib>

#include "Base/IniFile.h"
#include "Code/Console.h"
#include "Runner/Runner_Load.h"
#include "Runner/Startup_Options.h"

namespace {

// A port: decimal digits only, 1 to 65535.
bool ParsePort(const std::string& text, int* port) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    int value = std::atoi(text.c_str());
    if (value < 1 || value > 65535) return false;
    *port = value;
    return true;
}

// An address: some text without blanks or control characters.
bool ValidAddress(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

void Refuse(const char* where, const std::string& value, const char* why) {
    g_OutputConsole.Output("Netplay: %s \"%s\" is ignored: %s\n", where, value.c_str(), why);
}

}  // namespace

ZqHubEndpoint ZqHubEndpoint_Configured(const IniFile* options, const std::vector<std::string>& arguments) {
    ZqHubEndpoint hub;
    if (options) {
        if (IniKey* key = options->FindKey("Netplay", "HubAddress")) {
            if (ValidAddress(key->value)) hub.address = key->value;
            else Refuse("HubAddress of options.ini", key->value, "not an address");
        }
        if (IniKey* key = options->FindKey("Netplay", "HubPort")) {
            if (!ParsePort(key->value, &hub.port)) Refuse("HubPort of options.ini", key->value, "not a port from 1 to 65535");
        }
    }
    // The last "-hub" wins; its value is taken whole or not at all.
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "-hub") continue;
        std::string value = i + 1 < arguments.size() ? arguments[++i] : std::string();
        std::string address = value;
        int port = hub.port;
        size_t colon = value.rfind(':');
        if (colon != std::string::npos) {
            address = value.substr(0, colon);
            if (!ParsePort(value.substr(colon + 1), &port)) {
                Refuse("-hub", value, "not a port from 1 to 65535");
                continue;
            }
        }
        if (!ValidAddress(address)) {
            Refuse("-hub", value, "not an address");
            continue;
        }
        hub.address = address;
        hub.port = port;
    }
    return hub;
}

ZqHubEndpoint ZqHubEndpoint_OfRunningGame() {
    std::vector<std::string> arguments;
    for (int i = 0; const char* argument = Startup_Parameter(i); ++i) arguments.push_back(argument);
    return ZqHubEndpoint_Configured(g_LoadedGame.options, arguments);
}
