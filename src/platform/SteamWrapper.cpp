#include "platform/SteamWrapper.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Extension/Extension_Provider.h"
#include "platform/ExternalLibrary.h"
#include "platform/SteamBrokerMessages.h"

namespace {

using steambroker::Filter;
using steambroker::Kind;
using steambroker::Message;

constexpr double kVersion = 100;
constexpr int kWelcomeWaitMs = 1000;
// Packets kept for the game at most; older ones give way, as a full
// Steam queue would drop them.
constexpr size_t kInboxLimit = 4096;

struct Packet {
    uint64_t sender = 0;
    std::vector<uint8_t> bytes;
};

struct Wrapper {
    int fd = -1;
    sockaddr_un broker{};
    socklen_t brokerLength = 0;
    uint64_t user = 0;
    ExtensionPostEvent post = nullptr;
    ExtensionCreateMap createMap = nullptr;

    uint64_t lobby = 0, owner = 0;
    std::vector<uint64_t> members;
    steambroker::LobbyData data;

    std::vector<Filter> filters;
    bool listLoading = false;
    std::vector<steambroker::ListedLobby> listed;

    std::deque<Packet> inbox;
    Packet current;
    double sendType = 0;
    std::string text;  // the last text result, alive until the next
};

Wrapper& W() {
    static Wrapper w;
    return w;
}

bool Ready() { return W().fd >= 0; }

uint32_t Half(double d) { return d >= 0 && d <= 4294967295.0 ? uint32_t(d) : 0; }
uint64_t Id(double high, double low) { return (uint64_t(Half(high)) << 32) | Half(low); }
double High(uint64_t id) { return double(id >> 32); }
double Low(uint64_t id) { return double(id & 0xFFFFFFFFu); }

bool SendMessage(const Message& m) {
    if (!Ready()) return false;
    std::vector<uint8_t> bytes = steambroker::Encode(m);
    Wrapper& w = W();
    return ::sendto(w.fd, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&w.broker),
                    w.brokerLength) == ssize_t(bytes.size());
}

bool Send(Kind kind) {
    Message m;
    m.kind = kind;
    return SendMessage(m);
}

void PostLobbyEvent(const char* type, bool withSuccess, bool ok, uint64_t lobby) {
    Wrapper& w = W();
    if (!w.post || !w.createMap) return;
    const char* none = nullptr;
    int32_t map = withSuccess ? w.createMap(4, "event_type", 0.0, type, "success", ok ? 1.0 : 0.0, none,
                                            "lobby_id_high", High(lobby), none, "lobby_id_low", Low(lobby), none)
                              : w.createMap(3, "event_type", 0.0, type, "lobby_id_high", High(lobby), none,
                                            "lobby_id_low", Low(lobby), none);
    if (map >= 0) w.post(map, kSteamAsyncEventKind);
}

void ForgetLobby() {
    Wrapper& w = W();
    w.lobby = w.owner = 0;
    w.members.clear();
    w.data.clear();
}

void Handle(Message& m) {
    Wrapper& w = W();
    switch (m.kind) {
        case Kind::LobbyState:
            w.lobby = m.id;
            w.owner = m.peer;
            w.members = std::move(m.members);
            w.data = std::move(m.data);
            break;
        case Kind::LobbyCreated:
            if (!m.ok) ForgetLobby();
            PostLobbyEvent("lobby_created", true, m.ok, m.id);
            break;
        case Kind::LobbyJoined:
            if (!m.ok) ForgetLobby();
            PostLobbyEvent("lobby_joined", true, m.ok, m.id);
            break;
        case Kind::ListResult:
            w.listed = std::move(m.lobbies);
            w.listLoading = false;
            if (w.post && w.createMap) {
                int32_t map = w.createMap(1, "event_type", 0.0, "lobby_list");
                if (map >= 0) w.post(map, kSteamAsyncEventKind);
            }
            break;
        case Kind::JoinRequested: PostLobbyEvent("lobby_join_requested", false, false, m.id); break;
        case Kind::Packet:
            if (w.inbox.size() >= kInboxLimit) w.inbox.pop_front();
            w.inbox.push_back({m.peer, std::move(m.bytes)});
            break;
        default: break;  // not for a wrapper
    }
}

// Whether a datagram came from the broker's path (the kernel reports the
// length the broker bound with, which may run past the path's end).
bool FromBroker(const sockaddr_un& from, socklen_t length) {
    const Wrapper& w = W();
    const size_t path = std::strlen(w.broker.sun_path);
    return from.sun_family == AF_UNIX && length >= socklen_t(offsetof(sockaddr_un, sun_path) + path) &&
           std::strncmp(from.sun_path, w.broker.sun_path, sizeof from.sun_path) == 0;
}

// Everything the broker sent, without waiting. Datagrams from anyone but
// the broker are not read as messages.
void Drain() {
    if (!Ready()) return;
    static std::vector<uint8_t> datagram(steambroker::kMaxDatagram);
    Wrapper& w = W();
    for (;;) {
        sockaddr_un from{};
        socklen_t length = sizeof from;
        ssize_t n = ::recvfrom(w.fd, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                               &length);
        if (n < 0) break;
        if (!FromBroker(from, length)) continue;
        Message m;
        if (steambroker::Decode(datagram.data(), size_t(n), &m)) Handle(m);
    }
}

void Disconnect() {
    Wrapper& w = W();
    if (w.fd >= 0) {
        Send(Kind::Bye);
        ::close(w.fd);
    }
    ExtensionPostEvent post = w.post;
    ExtensionCreateMap createMap = w.createMap;
    w = Wrapper();
    w.post = post;
    w.createMap = createMap;
}

// Opens an unnamed socket (the kernel gives it an abstract address the
// broker answers to) and waits for the broker's welcome.
bool Connect() {
    const char* path = std::getenv("KESTRUNE_STEAM_BROKER");
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= sizeof(sockaddr_un::sun_path)) return false;
    Wrapper& w = W();
    w.fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (w.fd < 0) return false;
    sockaddr_un self{};
    self.sun_family = AF_UNIX;
    w.broker.sun_family = AF_UNIX;
    std::strcpy(w.broker.sun_path, path);
    w.brokerLength = socklen_t(offsetof(sockaddr_un, sun_path) + std::strlen(path) + 1);
    Message hello;
    hello.kind = Kind::Hello;
    const char* name = std::getenv("KESTRUNE_STEAM_NAME");
    hello.name = name ? name : "";
    if (::bind(w.fd, reinterpret_cast<sockaddr*>(&self), sizeof(sa_family_t)) != 0 || !SendMessage(hello)) {
        Disconnect();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWelcomeWaitMs);
    std::vector<uint8_t> datagram(steambroker::kMaxDatagram);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{w.fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0) continue;
        ssize_t n = ::recv(w.fd, datagram.data(), datagram.size(), MSG_DONTWAIT);
        Message m;
        if (n > 0 && steambroker::Decode(datagram.data(), size_t(n), &m) && m.kind == Kind::Welcome && m.id != 0) {
            w.user = m.id;
            return true;
        }
    }
    Disconnect();
    return false;
}

const char* Text(std::string s) {
    W().text = std::move(s);
    return W().text.c_str();
}

// Signed decimal, as the engine prints a 64-bit integer; anything else
// (an empty text included) reads as 0.
uint64_t ParseDecimal(const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0') return 0;
    return uint64_t(v);
}

const steambroker::ListedLobby* Listed(double index) {
    const Wrapper& w = W();
    if (!(index >= 0) || index >= double(w.listed.size())) return nullptr;
    return &w.listed[size_t(index)];
}

uint64_t Member(double index) {
    const Wrapper& w = W();
    if (!(index >= 0) || index >= double(w.members.size())) return 0;
    return w.members[size_t(index)];
}

bool Owns() { return W().lobby != 0 && W().owner == W().user; }

bool Join(uint64_t lobby) {
    if (lobby == 0) return false;  // an empty or unreadable id names no lobby
    Message m;
    m.kind = Kind::Join;
    m.id = lobby;
    return SendMessage(m);
}

void AddFilter(Filter::Type type, const char* key, const char* text, double number, double comparison) {
    if (!Ready()) return;
    Filter f;
    f.type = type;
    f.key = key ? key : "";
    f.text = text ? text : "";
    f.number = number;
    f.comparison = int32_t(comparison);
    W().filters.push_back(std::move(f));
}

// ---- The exports -------------------------------------------------------------------------------

void RegisterCallbacks(ExtensionPostEvent post, ExtensionCreateMap createMap, ExtensionAddReal, ExtensionAddString) {
    W().post = post;
    W().createMap = createMap;
}

double SetAutoAccept(double) { return Ready(); }
double AcceptSession(double, double) { return Ready(); }
double CloseSession(double, double) { return Ready(); }
double SetType(double type) {
    W().sendType = type;
    return Ready();
}
double SendRaw(double high, double low, const char* address, double size) {
    // A null address (a bad buffer id) is refused: nothing is read.
    if (!Ready() || address == nullptr || !(size >= 0) || size > double(steambroker::kMaxDatagram - 64)) return 0;
    Message m;
    m.kind = Kind::Send;
    m.peer = Id(high, low);
    m.bytes.assign(address, address + size_t(size));
    return SendMessage(m);
}
double Receive() {
    Drain();
    Wrapper& w = W();
    if (w.inbox.empty()) return 0;
    w.current = std::move(w.inbox.front());
    w.inbox.pop_front();
    return 1;
}
double PacketSize() { return double(W().current.bytes.size()); }
double PacketData(const char* address) {
    if (address == nullptr) return 0;
    const std::vector<uint8_t>& bytes = W().current.bytes;
    if (!bytes.empty()) std::memcpy(const_cast<char*>(address), bytes.data(), bytes.size());
    return 1;
}
double SenderHigh() { return High(W().current.sender); }
double SenderLow() { return Low(W().current.sender); }

double LobbyLeave() {
    if (!Ready()) return 0;
    if (W().lobby != 0) Send(Kind::Leave);
    ForgetLobby();
    return 1;
}
double LobbyIsOwner() { return Owns(); }
double OwnerHigh() { return High(W().owner); }
double OwnerLow() { return Low(W().owner); }
double MemberCount() { return double(W().members.size()); }
double MemberHigh(double index) { return High(Member(index)); }
double MemberLow(double index) { return Low(Member(index)); }
double InviteOverlay() { return W().lobby != 0 && Send(Kind::Invite); }

double ListRequest() {
    Wrapper& w = W();
    if (!Ready()) return 0;
    Message m;
    m.kind = Kind::List;
    m.filters = std::move(w.filters);
    w.filters.clear();
    w.listLoading = SendMessage(m);
    return w.listLoading;
}
double ListIsLoading() { return W().listLoading; }
double AddStringFilter(const char* key, const char* value, double comparison) {
    AddFilter(Filter::Type::Text, key, value, 0, comparison);
    return Ready();
}
double AddNumericalFilter(const char* key, double value, double comparison) {
    AddFilter(Filter::Type::Number, key, nullptr, value, comparison);
    return Ready();
}
double AddNearFilter(const char*, double) { return Ready(); }  // every lobby here is as near
double AddDistanceFilter(double mode) {
    AddFilter(Filter::Type::Distance, "", nullptr, mode, 0);
    return Ready();
}
double ListCount() { return double(W().listed.size()); }
const char* ListData(double index, const char* key) {
    const steambroker::ListedLobby* l = Listed(index);
    if (l && key)
        for (const auto& [k, v] : l->data)
            if (k == key) return Text(v);
    return Text("");
}
double ListIdHigh(double index) { return Listed(index) ? High(Listed(index)->id) : 0; }
double ListIdLow(double index) { return Listed(index) ? Low(Listed(index)->id) : 0; }
double ListJoin(double index) { return Listed(index) && Join(Listed(index)->id); }
double JoinRaw(double high, double low) { return Join(Id(high, low)); }
double LobbyCreate(double type, double members) {
    Message m;
    m.kind = Kind::Create;
    m.type = int32_t(type);
    m.limit = members >= 0 && members < 1e6 ? int32_t(members) : 0;
    return SendMessage(m);
}
double LobbySetData(const char* key, const char* value) {
    if (!Owns() || key == nullptr || value == nullptr) return 0;
    Wrapper& w = W();
    bool found = false;
    for (auto& [k, v] : w.data)
        if (k == key) v = value, found = true;
    if (!found) w.data.emplace_back(key, value);
    Message m;
    m.kind = Kind::SetData;
    m.key = key;
    m.value = value;
    return SendMessage(m);
}
double LobbySetType(double type) {
    if (!Owns()) return 0;
    Message m;
    m.kind = Kind::SetType;
    m.type = int32_t(type);
    return SendMessage(m);
}
double UserHigh() { return High(W().user); }
double UserLow() { return Low(W().user); }
double PlayedWith(double, double) { return Ready(); }
double ActivateOverlay(const char*) { return Ready(); }
double FromStringHigh(const char* text) { return High(ParseDecimal(text)); }
double FromStringLow(const char* text) { return Low(ParseDecimal(text)); }
const char* CombineString(double high, double low) { return Text(std::to_string(int64_t(Id(high, low)))); }
double Update() {
    Drain();
    return Ready();
}
double RestartIfNecessary() { return 0; }
double ApiFlags() { return Ready(); }
double InitCpp(double) {
    if (Ready()) return 1;
    return Connect();
}
double IsReady() { return Ready(); }
// Only a wrapper that reached its broker tells its version: the library's
// check then leaves Steam off without one.
double Version() { return Ready() ? kVersion : 0; }
double IsAvailable() { return 1; }
double InitPre() { return 0; }

struct Export {
    const char* name;
    void* function;
};

// Each export in the type the engine calls it through.
#define KS_EXPORT(name, function) {name, ExternalLibrary_Entry<&function>()}
const Export kExports[] = {
    {"RegisterCallbacks", reinterpret_cast<void*>(static_cast<ExtensionRegisterCallbacks>(&RegisterCallbacks))},
    KS_EXPORT("steam_net_set_auto_accept_p2p_sessions", SetAutoAccept),
    KS_EXPORT("steam_net_accept_p2p_session_raw", AcceptSession),
    KS_EXPORT("steam_net_close_p2p_session_raw", CloseSession),
    KS_EXPORT("steam_net_packet_set_type", SetType),
    KS_EXPORT("steam_net_packet_send_raw", SendRaw),
    KS_EXPORT("steam_net_packet_receive", Receive),
    KS_EXPORT("steam_net_packet_get_size", PacketSize),
    KS_EXPORT("steam_net_packet_get_data_raw", PacketData),
    KS_EXPORT("steam_net_packet_get_sender_id_high", SenderHigh),
    KS_EXPORT("steam_net_packet_get_sender_id_low", SenderLow),
    KS_EXPORT("steam_lobby_leave", LobbyLeave),
    KS_EXPORT("steam_lobby_is_owner", LobbyIsOwner),
    KS_EXPORT("steam_lobby_get_owner_id_high", OwnerHigh),
    KS_EXPORT("steam_lobby_get_owner_id_low", OwnerLow),
    KS_EXPORT("steam_lobby_get_member_count", MemberCount),
    KS_EXPORT("steam_lobby_get_member_id_high", MemberHigh),
    KS_EXPORT("steam_lobby_get_member_id_low", MemberLow),
    KS_EXPORT("steam_lobby_activate_invite_overlay", InviteOverlay),
    KS_EXPORT("steam_lobby_list_request", ListRequest),
    KS_EXPORT("steam_lobby_list_is_loading", ListIsLoading),
    KS_EXPORT("steam_lobby_list_add_string_filter", AddStringFilter),
    KS_EXPORT("steam_lobby_list_add_numerical_filter", AddNumericalFilter),
    KS_EXPORT("steam_lobby_list_add_near_filter", AddNearFilter),
    KS_EXPORT("steam_lobby_list_add_distance_filter", AddDistanceFilter),
    KS_EXPORT("steam_lobby_list_get_count", ListCount),
    KS_EXPORT("steam_lobby_list_get_data", ListData),
    KS_EXPORT("steam_lobby_list_get_lobby_id_high", ListIdHigh),
    KS_EXPORT("steam_lobby_list_get_lobby_id_low", ListIdLow),
    KS_EXPORT("steam_lobby_list_join", ListJoin),
    KS_EXPORT("steam_lobby_join_id_raw", JoinRaw),
    KS_EXPORT("steam_lobby_create", LobbyCreate),
    KS_EXPORT("steam_lobby_set_data", LobbySetData),
    KS_EXPORT("steam_lobby_set_type", LobbySetType),
    KS_EXPORT("steam_get_user_steam_id_high", UserHigh),
    KS_EXPORT("steam_get_user_steam_id_low", UserLow),
    KS_EXPORT("steam_user_set_played_with", PlayedWith),
    KS_EXPORT("steam_activate_overlay_raw", ActivateOverlay),
    KS_EXPORT("int64_from_string_high", FromStringHigh),
    KS_EXPORT("int64_from_string_low", FromStringLow),
    KS_EXPORT("int64_combine_string", CombineString),
    KS_EXPORT("steam_net_update", Update),
    KS_EXPORT("steam_restart_if_necessary", RestartIfNecessary),
    KS_EXPORT("steam_net_api_flags", ApiFlags),
    KS_EXPORT("steam_net_init_cpp", InitCpp),
    KS_EXPORT("steam_net_is_ready", IsReady),
    KS_EXPORT("steam_net_get_version", Version),
    KS_EXPORT("steam_net_is_available", IsAvailable),
    KS_EXPORT("steam_net_init_cpp_pre", InitPre),
};
#undef KS_EXPORT

const ExtensionProvider kProvider = {"Steamworks.ksl.dll", SteamWrapper_Find};

}  // namespace

void* SteamWrapper_Find(const char* exportName) {
    if (exportName == nullptr) return nullptr;
    for (const Export& e : kExports)
        if (std::strcmp(e.name, exportName) == 0) return e.function;
    return nullptr;
}

void SteamWrapper_Register() { ExtensionProvider_Register(&kProvider); }

void SteamWrapper_Reset() { Disconnect(); }
