#pragma once
// udprelay: a user-space UDP relay for tests of online play. It binds
// 127.0.0.1 on a port the system picks and forwards datagrams with seeded
// loss, duplication, reordering and delay.
//
// - Pair mode stands between two endpoints: datagrams from the target go to
//   the peer (the first other sender), datagrams from the peer go to the
//   target, and datagrams from anyone else are dropped.
// - NAT mode stands in front of one inside endpoint as its address
//   translator: each outside sender reaches the inside from a socket of its
//   own, and the inside's replies go back out from the one outside socket.
// - Cone mode is a NAT whose inside endpoint reaches one outside server
//   (HOST:PORT, a matchmaking hub) through it: the relay prints the port
//   that stands for the server inside, the first sender to that port is the
//   inside endpoint, and its datagrams leave from the one outside socket, at
//   which the server and anyone the server names to others reach it.
//
// In pair mode the relay can also forge, as a sender who spoofs the peer's
// address would: after the peer's k-th link data packet it sends the
// target n link data packets of its own, each a message of one byte with
// sound checks, numbered from a little below the newest number the peer
// has used.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace udprelay {

struct Impairment {
    double lossPercent = 0;
    double duplicatePercent = 0;
    int reorderMs = 0;   // each copy waits a further 0..reorderMs
    int delayMs = 0;     // each copy waits 0..delayMs
    uint64_t seed = 1;
};

// The fate of each datagram in turn, from the seed alone: the delays in
// milliseconds of the copies that go out (none: lost).
class Fates {
public:
    explicit Fates(const Impairment& impairment);
    std::vector<int> Next();

private:
    double Uniform();   // [0, 1)
    int Wait();
    Impairment impairment;
    uint64_t state;
};

enum class Mode { Pair, Nat, Cone };

struct Options {
    Mode mode = Mode::Pair;
    std::string host;   // the target (pair), the inside endpoint (NAT) or the outside server (cone)
    int port = 0;
    Impairment impairment;
    double timeLimitSeconds = 0;
    std::string logPath;   // empty: no log
    int forgeCount = 0;    // pair mode: forged packets to the target (0: none)
    int forgeAfter = 400;  // after this many link data packets from the peer
};

// The options of a command line (argv[0] excluded); false with the reason.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);
extern const char* const kUsage;

// Binds, writes the port and a newline to `portOut`, relays until the time
// limit. 0, or 1 when a socket cannot be made (the reason in `error`).
int Run(const Options& options, std::ostream& portOut, std::string* error);

}  // namespace udprelay
