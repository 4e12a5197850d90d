/*
 * Keeps a packet library inside the test process, so that a test can read what the older network
 * layer sends. Constructing a peer registers its provider and makes it the current one; Bind then
 * defines each function through external_define and stores the returned ids in the handle globals.
 * Calls made through those ids land in the static functions, which reach the live object through
 * Current. Start empties the packet text, the Add functions append to it and Send files a copy, so
 * a packet is built in that order.
 */
#pragma once
// A stand-in for the old external network library: an in-process provider
// whose packet functions the test binds to the older layer's handle
// globals, as the layer once did. It records each call and each packet sent
// (as hexadecimal text), and says this side owns the lobby.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Extension/Extension_Provider.h"
#include "game/GameRun.h"
#include "platform/ExternalLibrary.h"

namespace gametest {

struct LegacyPeer {
    std::vector<std::string> calls;  // "start 5", "string A", "zeros 1", "send"
    std::vector<std::string> packets;
    std::string building;

    // The static functions use this pointer unchecked, so a peer must be alive while the game can
    // call them. Only one may live at a time: a second takes the pointer over, and its destructor
    // leaves null.
    static LegacyPeer*& Current() {
        static LegacyPeer* peer = nullptr;
        return peer;
    }
    // %g drops trailing zeros, so 5.0 is logged as "5".
    static std::string Num(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    static void AddByte(int byte) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte & 0xff);
        Current()->building += hex;
    }
    static double Start(double size) {
        Current()->calls.push_back("start " + Num(size));
        Current()->building.clear();
        return 0;
    }
    // Adds the characters without the ending zero byte: "A" appends 41, and a terminator appears
    // only when AddZeros is called.
    static double AddString(const char* text) {
        Current()->calls.push_back(std::string("string ") + text);
        for (const char* c = text; *c; ++c) AddByte(static_cast<unsigned char>(*c));
        return 0;
    }
    static double AddZeros(double count) {
        Current()->calls.push_back("zeros " + Num(count));
        for (int i = 0; i < static_cast<int>(count); ++i) AddByte(0);
        return 0;
    }
    static double Send() {
        Current()->calls.push_back("send");
        Current()->packets.push_back(Current()->building);
        return 0;
    }
    static double Owner() { return 1; }
    static void* Find(const char* name) {
        if (!std::strcmp(name, "owner")) return ExternalLibrary_Entry<&Owner>();
        if (!std::strcmp(name, "start")) return ExternalLibrary_Entry<&Start>();
        if (!std::strcmp(name, "string")) return ExternalLibrary_Entry<&AddString>();
        if (!std::strcmp(name, "zeros")) return ExternalLibrary_Entry<&AddZeros>();
        if (!std::strcmp(name, "send")) return ExternalLibrary_Entry<&Send>();
        return nullptr;
    }

    LegacyPeer() {
        static const ExtensionProvider kProvider = {"legacypeer.dll", &LegacyPeer::Find};
        ExtensionProvider_Register(&kProvider);
        Current() = this;
    }
    ~LegacyPeer() {
        ExtensionProvider_Unregister("legacypeer.dll");
        Current() = nullptr;
    }
    LegacyPeer(const LegacyPeer&) = delete;
    LegacyPeer& operator=(const LegacyPeer&) = delete;

    // Binds the handles in the running game (its globals start unset).
    void Bind() const {
        constexpr double kReal = 0, kText = 1, kCdecl = 0;
        struct Handle {
            const CompiledNameCell* global;
            const char* name;
            int args;
            double type;
        } const handles[] = {{&kslVar_SteamStartOutPacket, "start", 1, kReal},
                             {&kslVar_SteamAddStringToOutPacket, "string", 1, kText},
                             {&kslVar_SteamAddZerosToOutPacket, "zeros", 1, kReal},
                             {&kslVar_SteamSendOutPacket, "send", 0, kReal},
                             {&kslVar_SteamAmILobbyOwner, "owner", 0, kReal}};
        for (const Handle& h : handles) {
            // external_define takes the argument count and then one type per argument, so
            // functions without arguments need the shorter call.
            ksl::Value id = h.args ? Builtin("external_define", "legacypeer.dll", h.name, kCdecl, kReal, 1, h.type)
                                   : Builtin("external_define", "legacypeer.dll", h.name, kCdecl, kReal, 0);
            ksl::SetGlobal(*h.global, id);
        }
    }
};

}  // namespace gametest
