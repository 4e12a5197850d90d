/*
 * Reads where the hub is from the options file and then from the command line, which overrides it,
 * and holds the parsing that direct play shares. The parsers write their outputs after a value has
 * passed its checks, so a caller can pass in a default and keep it when the value is refused.
 * ZqEndpoint_Refuse prints the reason, and the caller goes on with what it had.
 */
#include "zq/core/HubEndpoint.h"

#include <cstdlib>

#include "Base/IniFile.h"
#include "Code/Console.h"
#include "Runner/Runner_Load.h"
#include "Runner/Startup_Options.h"

bool ZqEndpoint_ParsePort(const std::string& text, int* port, bool zeroAllowed) {
    // At most five digits keep atoi from overflowing; "99999" gets past this line and fails the
    // range test, and "00080" is read as 80.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    int value = std::atoi(text.c_str());
    if (value < (zeroAllowed ? 0 : 1) || value > 65535) return false;
    *port = value;
    return true;
}

bool ZqEndpoint_ValidAddress(const std::string& text) {
    if (text.empty()) return false;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and get refused
    // along with the control characters.
    for (unsigned char c : text) {
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

bool ZqEndpoint_ParseAddressPort(const char* where, const std::string& value, std::string* address, int* port) {
    std::string named = value;
    // A value without a colon keeps the caller's port, while "host:" is refused because an empty
    // port does not parse.
    int given = *port;
    size_t colon = value.rfind(':');
    if (colon != std::string::npos) {
        named = value.substr(0, colon);
        if (!ZqEndpoint_ParsePort(value.substr(colon + 1), &given)) {
            ZqEndpoint_Refuse(where, value, "not a port from 1 to 65535");
            return false;
        }
    }
    if (!ZqEndpoint_ValidAddress(named)) {
        ZqEndpoint_Refuse(where, value, "not an address");
        return false;
    }
    *address = named;
    *port = given;
    return true;
}

void ZqEndpoint_Refuse(const char* where, const std::string& value, const char* why) {
    g_OutputConsole.Output("Netplay: %s \"%s\" is ignored: %s\n", where, value.c_str(), why);
}

ZqHubEndpoint ZqHubEndpoint_Configured(const IniFile* options, const std::vector<std::string>& arguments) {
    ZqHubEndpoint hub;
    if (options) {
        if (IniKey* key = options->FindKey("Netplay", "HubAddress")) {
            if (ZqEndpoint_ValidAddress(key->value)) hub.address = key->value;
            else ZqEndpoint_Refuse("HubAddress of options.ini", key->value, "not an address");
        }
        if (IniKey* key = options->FindKey("Netplay", "HubPort")) {
            if (!ZqEndpoint_ParsePort(key->value, &hub.port)) ZqEndpoint_Refuse("HubPort of options.ini", key->value, "not a port from 1 to 65535");
        }
    }
    // The last "-hub" wins; its value is taken whole or not at all.
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "-hub") continue;
        std::string value = i + 1 < arguments.size() ? arguments[++i] : std::string();
        std::string address;
        // The port of an earlier value carries over: "-hub a:7000 -hub b" ends with b on port
        // 7000.
        int port = hub.port;
        if (!ZqEndpoint_ParseAddressPort("-hub", value, &address, &port)) continue;
        hub.address = address;
        hub.port = port;
    }
    return hub;
}

std::vector<std::string> ZqEndpoint_Arguments() {
    std::vector<std::string> arguments;
    for (int i = 0; const char* argument = Startup_Parameter(i); ++i) arguments.push_back(argument);
    return arguments;
}

ZqHubEndpoint ZqHubEndpoint_OfRunningGame() {
    return ZqHubEndpoint_Configured(g_LoadedGame.options, ZqEndpoint_Arguments());
}
