// The Steam path inside one game, over a stand-in of the Steam extension
// that notes its calls: ids and their texts, the version check, the
// "+connect_lobby" launch, packet buffers, the adapter's lobby keys and a
// lobby creation Steam refuses; and the wrapper's own id texts. The stand-in is the extension of every game
// this program starts (extensions stay bound for the process): switched
// off, it answers as the wrapper does without a broker.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Extension/Extension_Provider.h"
#include "Function/Function_File.h"
#include "game/GameRun.h"
#include "platform/ExternalLibrary.h"
#include "platform/SteamWrapper.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotFixtures.h"
#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/transport/adapters/AdpSteam.h"
#include "zq/transport/hub/PublicGames.h"
#include "zq/transport/link/LinkList.h"
#include "support/ScriptSwap.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SessionFixtures.h"

namespace {

using namespace ksl;

// ---- The stand-in extension ----------------------------------------------------------------

struct StandIn {
    bool on = false;
    double version = 100;
    double packetSize = 0;
    double owner = 1;
    std::vector<std::string> calls;
};
StandIn g_standIn;

void Note(std::string call) { g_standIn.calls.push_back(std::move(call)); }
std::string N(double d) { return std::to_string(int64_t(d)); }

double Version() { return g_standIn.on ? g_standIn.version : 0; }
double InitCpp(double) { return g_standIn.on; }
double Available() { return 1; }
double JoinRaw(double high, double low) {
    if (!g_standIn.on) return 0;
    Note("join " + N(high) + " " + N(low));
    return 1;
}
double SetData(const char* key, const char* value) {
    if (!g_standIn.on) return 0;
    Note(std::string(key) + "=" + value);
    return 1;
}
double IsOwner() { return g_standIn.on ? g_standIn.owner : 0; }
double Create(double type, double members) {
    if (!g_standIn.on) return 0;
    Note("create " + N(type) + " " + N(members));
    return 1;
}
double PacketSize() { return g_standIn.on ? g_standIn.packetSize : 0; }
double PacketData(const char* address) {
    if (address) std::memset(const_cast<char*>(address), 7, size_t(g_standIn.packetSize));
    return 1;
}
double Nothing() { return 0; }

void* Find(const char* name) {
    // The real wrapper's id texts; the rest is the stand-in's.
    static const std::map<std::string, void*> exports = {
        {"steam_net_get_version", ExternalLibrary_Entry<&Version>()},
        {"steam_net_init_cpp", ExternalLibrary_Entry<&InitCpp>()},
        {"steam_net_is_available", ExternalLibrary_Entry<&Available>()},
        {"steam_lobby_join_id_raw", ExternalLibrary_Entry<&JoinRaw>()},
        {"steam_lobby_set_data", ExternalLibrary_Entry<&SetData>()},
        {"steam_lobby_is_owner", ExternalLibrary_Entry<&IsOwner>()},
        {"steam_lobby_create", ExternalLibrary_Entry<&Create>()},
        {"steam_net_packet_get_size", ExternalLibrary_Entry<&PacketSize>()},
        {"steam_net_packet_get_data_raw", ExternalLibrary_Entry<&PacketData>()},
        {"steam_net_update", ExternalLibrary_Entry<&Nothing>()},
    };
    auto found = exports.find(name);
    if (found != exports.end()) return found->second;
    if (std::strncmp(name, "int64_", 6) == 0) return SteamWrapper_Find(name);
    return nullptr;
}
const ExtensionProvider kStandIn = {"Steamworks.ksl.dll", Find};
// Before any game of this program starts.
const bool kStandInRegistered = (ExtensionProvider_Register(&kStandIn), true);

// Runs the body in a game with the stand-in switched on.
void WithStandIn(const std::function<void(CInstance*)>& body) {
    g_standIn = StandIn();
    g_standIn.on = true;
    gametest::InGame("", body);
    g_standIn = StandIn();
}

Value Pair(double high, double low) { return steam_id_create(Value(high), Value(low)); }

// ---- The tables ----------------------------------------------------------------------------

TEST(ZqSteam, TheWrappersIdTextsRoundTrip) {
    // Called as the engine calls an extension's function, in the type its
    // entry has (calling it through another type is undefined).
    auto half = [](const char* wrapper, const char* text) {
        const ExternalArgument arg{true, 0, text};
        return ExternalLibrary_CallReal(SteamWrapper_Find(wrapper), 1, &arg);
    };
    auto high = [&](const char* text) { return half("int64_from_string_high", text); };
    auto low = [&](const char* text) { return half("int64_from_string_low", text); };
    auto combine = [](double h, double l) {
        const ExternalArgument args[] = {{false, h, nullptr}, {false, l, nullptr}};
        return ExternalLibrary_CallText(SteamWrapper_Find("int64_combine_string"), 2, args);
    };
    struct Case {
        const char* text;
        double high, low;
    } const cases[] = {
        {"0", 0, 0},
        {"4294967295", 0, 4294967295.0},
        {"9223372036854775807", 2147483647.0, 4294967295.0},
        {"-1", 4294967295.0, 4294967295.0},
        {"", 0, 0},        // an empty id names nothing
        {"12ab", 0, 0},    // nor does a text that is not a whole number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(high(c.text), c.high);
        EXPECT_EQ(low(c.text), c.low);
        if (c.high != 0 || c.low != 0 || std::strcmp(c.text, "0") == 0) {
            EXPECT_STREQ(combine(c.high, c.low), c.text);
        }
    }
}

TEST(ZqSteam, IdsTheirTextsAndTheVersionCheck) {
    WithStandIn([](CInstance* self) {
        // A pair holds the high half first; the owner text of the local
        // user (held low half first) writes the low half first.
        const Value user[] = {Value(7.0), Value(17825793.0)};
        SetGlobal(kslVar_g_zq_steam_localUser, zq_array_decl(2, user));
        EXPECT_STREQ(zq_steam_owner_text(self, self).Text(), "7:17825793");
        Value id = Pair(17825793, 7);
        EXPECT_EQ(steam_id_get_high(id).Real(), 17825793);
        EXPECT_EQ(steam_id_get_low(id).Real(), 7);

        struct Equals {
            double a0, a1, b0, b1;
            bool equal;
        } const equals[] = {{1, 2, 1, 2, true}, {1, 2, 1, 3, false}, {1, 2, 4, 2, false}, {0, 0, 0, 0, true}};
        for (const Equals& e : equals) EXPECT_EQ(steam_id_equals(Pair(e.a0, e.a1), Pair(e.b0, e.b1)), e.equal);

        // 64-bit values through the library's texts and back.
        for (int64_t v : {int64_t(0), int64_t(4294967295), int64_t(9223372036854775807), int64_t(-1)}) {
            Value in;
            ScriptValue_SetInt64(in.Raw(), v);
            Value back = steam_id_to_int64(self, self, steam_id_from_int64(self, self, in));
            EXPECT_EQ(back.v.kind, ValueKind::Int64);
            EXPECT_EQ(back.v.i64, v);
        }
        struct Version {
            bool on;
            double version;
            bool passes;
        } const versions[] = {{true, 100, true}, {true, 99, false}, {false, 100, false}};  // off: no wrapper
        for (const Version& v : versions) {
            g_standIn.on = v.on;
            g_standIn.version = v.version;
            EXPECT_EQ(steam_net_check_version(self, self), v.passes) << v.version;
        }
        g_standIn.on = true;
    });
}

TEST(ZqSteam, OnlyTheFirstConnectLobbyJoins) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> joins;
    } const cases[] = {
        {{"+connect_lobby", "109775240917155841"}, {"join 25559040 1"}},
        {{"-x", "+connect_lobby", "4294967298", "+connect_lobby", "5"}, {"join 1 2"}},
        {{"+Connect_Lobby", "5"}, {}},
        {{"+connect_lobby"}, {}},  // the id text is empty: the wrapper refuses it
    };
    WithStandIn([&](CInstance* self) {
        for (const Case& c : cases) {
            std::vector<std::string> line = {"gorvath"};
            line.insert(line.end(), c.args.begin(), c.args.end());
            std::vector<const char*> texts;
            for (const std::string& s : line) texts.push_back(s.c_str());
            File_SetParameters(int(texts.size()), texts.data());
            g_standIn.calls.clear();
            steam_net_init_ksl(self, self);
            EXPECT_EQ(GlobalReal(kslVar_g_steam_net_initialized), 1);
            std::vector<std::string> joins;
            for (const std::string& call : g_standIn.calls)
                if (call.rfind("join ", 0) == 0 && call != "join 0 0") joins.push_back(call);
            EXPECT_EQ(joins, c.joins) << c.args.size();
        }
        const char* none[] = {"gorvath"};
        File_SetParameters(1, none);
    });
}

TEST(ZqSteam, PacketBuffersGrowToThePacketOnly) {
    WithStandIn([](CInstance* self) {
        SetGlobal(kslVar_g_zq_steam_is_active, 1);
        struct Case {
            double buffer, packet, after;
        } const cases[] = {{256, 300, 300}, {1024, 300, 1024}, {300, 300, 300}, {64, 0, 64}};
        for (const Case& c : cases) {
            Value buffer = Call(kslFunc_buffer_create, self, self, c.buffer, 1, 1);
            g_standIn.packetSize = c.packet;
            steam_net_packet_get_data(self, self, buffer.Real());
            EXPECT_EQ(Call(kslFunc_buffer_get_size, self, self, buffer).Real(), c.after) << c.buffer << " " << c.packet;
            Call(kslFunc_buffer_delete, self, self, buffer);
        }
        SetGlobal(kslVar_g_zq_steam_is_active, 0);
    });
}

TEST(ZqSteam, TheAdapterWritesChangedLobbyKeysInOrder) {
    WithStandIn([](CInstance* self) {
        SetGlobal(kslVar_g_zq_steam_is_active, 1);
        SetGlobal(kslVar_g_zq_lobby_isActive, 1);
        SetGlobal(kslVar_g_zq_net_is_online, 0);  // no link: this side is the server
        for (const CompiledNameCell* last :
             {&kslVar_g_zq_net_adapters_AdpSteam_lobbySlots, &kslVar_g_zq_net_adapters_AdpSteam_lobbyPlayers,
              &kslVar_g_zq_net_adapters_AdpSteam_lobbyViewers, &kslVar_g_zq_net_adapters_AdpSteam_lobbyOpen})
            SetGlobal(*last, 0);
        Value adapter = zq_net_adapters_AdpSteam_create(self, self);
        struct Case {
            double slots, active;
            bool viewers;
            std::vector<std::string> written;
        } const cases[] = {
            {4, 2, false, {"avail=2", "slots=4", "players=2", "viewers=-1", "open=1"}},
            {4, 2, false, {}},
            {4, 4, false, {"avail=0", "players=4", "open=0"}},
            {4, 4, true, {"viewers=0", "open=1"}},
            {2, 1, true, {"avail=1", "slots=2", "players=1"}},
        };
        for (const Case& c : cases) {
            zq_player_set_count(self, self, 0);
            zq_player_set_count(self, self, c.slots);
            for (double i = 0; i < c.active; ++i) zqtest::Put(self, i, i + 1);
            SetGlobal(kslVar_g_zq_lobby_allow_viewers, c.viewers ? 1 : 0);
            g_standIn.calls.clear();
            zq_net_adapters_AdpSteam_update(self, self, adapter);
            EXPECT_EQ(g_standIn.calls, c.written) << c.slots << " " << c.active << " " << c.viewers;
        }
        SetGlobal(kslVar_g_zq_lobby_isActive, 0);
        SetGlobal(kslVar_g_zq_steam_is_active, 0);
    });
}

// Hosting a public game with Steam opens the lobby at once while Steam
// makes its lobby; when Steam refuses it, the library's lobby closes and
// the game hears "host_failure" with an empty address and the server
// port. A lobby Steam makes keeps the lobby open and tells nothing.
TEST(ZqSteam, ARefusedSteamLobbyIsAHostFailure) {
    WithStandIn([](CInstance* self) {
        SetGlobal(kslVar_g_zq_steam_is_active, 1);
        SetGlobal(kslVar_g_zq_has_steam, 1);
        const Value gameHandler = Global(kslVar_g_zq_lobby_on_error);
        zqtest::ScriptSwap error(RECORDER("error"));
        SetGlobal(kslVar_g_zq_lobby_on_error, error.index);
        for (const bool created : {false, true}) {
            zqtest::g_calls.clear();
            g_standIn.calls.clear();
            zq_hub_host_public(self, self, Value());
            EXPECT_EQ(g_standIn.calls, std::vector<std::string>{"create 2 6"}) << "public, for the largest lobby and four more";
            EXPECT_TRUE(IsGlobal(kslVar_g_zq_steam_SteamLobby_creatingLobby));
            EXPECT_TRUE(zq_lobby_get_is_active(self, self));
            zq_steam_SteamLobby_lobbyCreated(self, self, Value(created ? 1 : 0));
            EXPECT_FALSE(IsGlobal(kslVar_g_zq_steam_SteamLobby_creatingLobby));
            EXPECT_EQ(zq_lobby_get_is_active(self, self), created);
            EXPECT_EQ(zqtest::g_calls, created ? std::vector<std::string>{}
                                               : std::vector<std::string>{"error host_failure  " + N(GlobalReal(kslVar_g_zq_net_server_port))});
            zq_lobby_close(self, self);
        }
        SetGlobal(kslVar_g_zq_lobby_on_error, gameHandler);
        SetGlobal(kslVar_g_zq_has_steam, 0);
        SetGlobal(kslVar_g_zq_steam_is_active, 0);
    });
}

}  // namespace
