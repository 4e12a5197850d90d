#pragma once
// The messages between the Steam wrapper and the local Steam broker
// (tools/steam-broker), one message a Unix datagram. Every message starts
// with the tag "KSB1" and its kind; the fields follow in the order of the
// kind's line below, little-endian, texts and byte runs with their length
// first. A reader checks every length against the datagram.
//
//   wrapper -> broker                     broker -> wrapper
//   Hello: name                           Welcome: id
//   Bye                                   LobbyCreated: ok, lobby
//   Create: type, limit                   LobbyJoined: ok, lobby
//   Join: lobby                           LobbyState: lobby, owner, type, members, data
//   Leave                                 ListResult: lobbies (id and data each)
//   SetData: key, value                   JoinRequested: lobby
//   SetType: type                         Packet: peer (the sender), bytes
//   List: filters
//   Send: peer (the receiver), bytes
//   Invite

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace steambroker {

enum class Kind : uint8_t {
    Hello = 1, Bye, Create, Join, Leave, SetData, SetType, List, Send, Invite,
    Welcome = 32, LobbyCreated, LobbyJoined, LobbyState, ListResult, JoinRequested, Packet,
};

// Lobby search filters. Comparisons as the wrapper takes them: 0 equal,
// 3 not equal (others compare as equal). Distance is accepted and ignored:
// every lobby is on this machine.
struct Filter {
    enum class Type : uint8_t { Text, Number, Distance } type = Type::Text;
    std::string key;
    std::string text;   // Text
    double number = 0;  // Number
    int32_t comparison = 0;
};

using LobbyData = std::vector<std::pair<std::string, std::string>>;

struct ListedLobby {
    uint64_t id = 0;
    LobbyData data;
};

struct Message {
    Kind kind = Kind::Hello;
    std::string name;     // Hello
    uint64_t id = 0;      // Welcome: the user; lobby kinds: the lobby
    uint64_t peer = 0;    // Send, Packet; LobbyState: the owner
    int32_t type = 0;     // Create, SetType, LobbyState
    int32_t limit = 0;    // Create
    bool ok = false;      // LobbyCreated, LobbyJoined
    std::string key, value;                // SetData
    std::vector<uint64_t> members;         // LobbyState
    LobbyData data;                        // LobbyState
    std::vector<Filter> filters;           // List
    std::vector<ListedLobby> lobbies;      // ListResult
    std::vector<uint8_t> bytes;            // Send, Packet
};

// The largest datagram either side sends or reads.
constexpr size_t kMaxDatagram = 65536;

std::vector<uint8_t> Encode(const Message& m);
// False for anything that is not a whole message of a known kind.
bool Decode(const uint8_t* data, size_t size, Message* out);

// A lobby's data against a search's filters.
bool Matches(const LobbyData& data, const std::vector<Filter>& filters);

}  // namespace steambroker
