// steam-broker: the local stand-in for Steam that the game's Steam wrapper
// speaks to (see Broker.h). Games find it through KESTRUNE_STEAM_BROKER.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Broker.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: steam-broker [--socket PATH] [--seconds S] [--seed N] [--drop P] [--duplicate P]\n"
                 "                    [--delay MS] [--refuse-creates N] [--stranger MS] [--invite-to NAME] [--verbose]\n"
                 "The socket defaults to $KESTRUNE_STEAM_BROKER.\n");
    return 2;
}

bool Number(const char* text, double low, double high, double* out) {
    char* end = nullptr;
    double d = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(d >= low && d <= high)) return false;
    *out = d;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    steambroker::BrokerOptions o;
    if (const char* env = std::getenv("KESTRUNE_STEAM_BROKER")) o.socketPath = env;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        double d = 0;
        if (a == "--socket") o.socketPath = v;
        else if (a == "--invite-to") o.inviteTo = v;
        else if (a == "--seconds" && Number(v, 0, 1e6, &d)) seconds = d;
        else if (a == "--seed" && Number(v, 0, 1e15, &d)) o.seed = uint64_t(d);
        else if (a == "--drop" && Number(v, 0, 1, &d)) o.drop = d;
        else if (a == "--duplicate" && Number(v, 0, 1, &d)) o.duplicate = d;
        else if (a == "--delay" && Number(v, 0, 60000, &d)) o.delayMs = int(d);
        else if (a == "--refuse-creates" && Number(v, 0, 1e6, &d)) o.refuseCreates = int(d);
        else if (a == "--stranger" && Number(v, 1, 60000, &d)) o.strangerMs = int(d);
        else return Usage();
    }
    std::string error;
    if (!steambroker::Broker_Run(o, seconds, &error)) {
        std::fprintf(stderr, "steam-broker: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
