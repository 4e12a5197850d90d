#pragma once
// Direct play by address from the command line: "-host [port]" hosts,
// "-join address[:port]" joins. The port defaults to options.ini's
// "Netplay" "HostPort", else 5395.

#include <string>
#include <vector>

class IniFile;

struct ZqDirectPlay {
    enum Mode { None, Host, Join } mode = None;
    std::string address;  // Join only
    int port = 5395;      // 0 for Host: the system picks one
};

// The port the game hosts on: "HostPort" of the options file (may be
// null), else 5395.
int ZqDirectPlay_HostPort(const IniFile* options);
// The request from the options file and the command line's tokens; the last
// "-host" or "-join" wins. A malformed value prints one console line and is
// not used.
ZqDirectPlay ZqDirectPlay_Configured(const IniFile* options, const std::vector<std::string>& arguments);
// The same for the running game: its options.ini and its command line.
ZqDirectPlay ZqDirectPlay_OfRunningGame();
int ZqDirectPlay_HostPortOfRunningGame();
// options.ini's "Netplay" "Name", the alias shown to peers without Steam;
// the empty text when it is not set.
std::string ZqDirectPlay_AliasOfRunningGame();
