#pragma once
// Where the matchmaking hub is reached: configuration, never an address
// compiled into the program. The default is this machine (127.0.0.1) at the
// hub's port 5394; options.ini's "Netplay" section ("HubAddress",
// "HubPort") overrides it, and the command line's "-hub address[:port]"
// overrides both.

#include <string>
#include <vector>

class IniFile;

struct ZqHubEndpoint {
    std::string address = "127.0.0.1";
    int port = 5394;
};

// A port written as decimal digits only, 1 to 65535 (0 too when zeroAllowed:
// the system picks one).
bool ZqEndpoint_ParsePort(const std::string& text, int* port, bool zeroAllowed = false);
// An address: some text without blanks or control characters.
bool ZqEndpoint_ValidAddress(const std::string& text);
// "address[:port]" into its parts, the port left as it is when none is
// given; false, with a console line naming `where`, for a malformed value.
bool ZqEndpoint_ParseAddressPort(const char* where, const std::string& value, std::string* address, int* port);
// One console line saying why a configured value is not used.
void ZqEndpoint_Refuse(const char* where, const std::string& value, const char* why);

// The running game's command line, token by token.
std::vector<std::string> ZqEndpoint_Arguments();

// The endpoint from the options file (may be null) and the command line's
// tokens. A malformed value (an empty address, a port outside 1 to 65535)
// prints one console line and is not used.
ZqHubEndpoint ZqHubEndpoint_Configured(const IniFile* options, const std::vector<std::string>& arguments);
// The same for the running game: its options.ini and its command line.
ZqHubEndpoint ZqHubEndpoint_OfRunningGame();
