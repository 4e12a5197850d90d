/*
 * Splits Steam ids into the halves that the extension library's functions take, and joins the
 * halves they return into one pair. Calls into the library go through steam_dll, so an absent
 * function reads as 0 and the id wrappers then give a pair of zeros. The packet readers name no
 * packet: sender, size and data are asked in separate calls about the one the library holds at
 * that moment. steam_net_init_ksl records in g_steam_net_initialized whether the library started.
 */
#include "zq/sessions/SteamExtensionScriptSide.h"

#include <algorithm>
#include <string>

#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

// Compared for equality, so a higher version is refused just as a lower one is. An absent version
// function reads as 0 and is refused too.
constexpr double kExpectedVersion = 100;

// An id from the library's high-half and low-half functions, in that order.
template <class... A>
Value PairFrom(const CompiledNameCell& high, const CompiledNameCell& low, CInstance* self, CInstance* other,
               const A&... args) {
    // Two statements fix the order of the calls; as two arguments of one call their order would be
    // left to the compiler.
    Value h = steam_dll(high, self, other, args...);
    Value l = steam_dll(low, self, other, args...);
    return steam_id_create(h, l);
}

}  // namespace

// The wrappers here rely on this layout: index 0 is the high half, index 1 the low one. The 64-bit
// id 4294967301, which is 1 * 2^32 + 5, is the pair [1, 5].
Value steam_id_create(const Value& high, const Value& low) {
    Value id;
    zq_set_field(id, 1, low);
    zq_set_field(id, 0, high);
    return id;
}

Value steam_id_get_high(const Value& id) { return zq_field(id, 0); }
Value steam_id_get_low(const Value& id) { return zq_field(id, 1); }

bool steam_id_equals(const Value& a, const Value& b) {
    return Same(steam_id_get_high(a), steam_id_get_high(b)) && Same(steam_id_get_low(a), steam_id_get_low(b));
}

Value steam_id_from_int64(CInstance* self, CInstance* other, const Value& value) {
    // The id goes to the library as text because a real holds whole numbers exactly only up to
    // 2^53, and a 64-bit id can be larger.
    Value text = Call(kslFunc_string, self, other, value);
    return steam_id_create(steam_dll(kslFunc_int64_from_string_high, self, other, text),
                           steam_dll(kslFunc_int64_from_string_low, self, other, text));
}

Value steam_id_to_int64(CInstance* self, CInstance* other, const Value& id) {
    Value text = steam_dll(kslFunc_int64_combine_string, self, other, steam_id_get_high(id), steam_id_get_low(id));
    Value out;
    // Stored as a 64-bit integer, not as a real, so that the low digits of a large id are kept.
    ScriptValue_SetInt64(out.Raw(), Text_LeadingInt64(text.Text()));
    return out;
}

bool steam_net_check_version(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_steam_net_check_version");
    return NumberIs(steam_dll(kslFunc_steam_net_get_version, self, other), kExpectedVersion);
}

Value steam_net_accept_p2p_session(CInstance* self, CInstance* other, const Value& id) {
    return steam_dll(kslFunc_steam_net_accept_p2p_session_raw, self, other, steam_id_get_high(id), steam_id_get_low(id));
}

Value steam_net_close_p2p_session(CInstance* self, CInstance* other, const Value& id) {
    return steam_dll(kslFunc_steam_net_close_p2p_session_raw, self, other, steam_id_get_high(id), steam_id_get_low(id));
}

Value steam_net_packet_get_sender_id(CInstance* self, CInstance* other) {
    return PairFrom(kslFunc_steam_net_packet_get_sender_id_high, kslFunc_steam_net_packet_get_sender_id_low, self,
                    other);
}

Value steam_net_packet_get_data(CInstance* self, CInstance* other, double buffer) {
    const double size = steam_dll(kslFunc_steam_net_packet_get_size, self, other).Real();
    // A 300-byte packet grows a 256-byte buffer to 300; a 100-byte packet leaves it at 256.
    if (Lt(Call(kslFunc_buffer_get_size, self, other, buffer).Real(), size))
        Call(kslFunc_buffer_resize, self, other, buffer, size);
    // Asked only after the resize: growing a buffer can move its memory, and an address taken
    // earlier could then point at memory the buffer has given up.
    Value address = Call(kslFunc_buffer_get_address, self, other, buffer);
    return steam_dll(kslFunc_steam_net_packet_get_data_raw, self, other, address);
}

Value steam_net_packet_send(CInstance* self, CInstance* other, const Value& id, double buffer, double size,
                            double type) {
    Value address = Call(kslFunc_buffer_get_address, self, other, buffer);
    // The raw send takes no type among its arguments, so the type has to be set in the library by
    // this call before it.
    steam_dll(kslFunc_steam_net_packet_set_type, self, other, type);
    // Never past the buffer's end: a larger count would read memory the
    // buffer does not own.
    const double most = std::min(size, Call(kslFunc_buffer_get_size, self, other, buffer).Real());
    return steam_dll(kslFunc_steam_net_packet_send_raw, self, other, steam_id_get_high(id), steam_id_get_low(id),
                     address, most);
}

Value steam_lobby_join_id(CInstance* self, CInstance* other, const Value& id) {
    return steam_dll(kslFunc_steam_lobby_join_id_raw, self, other, steam_id_get_high(id), steam_id_get_low(id));
}

Value steam_lobby_get_owner_id(CInstance* self, CInstance* other) {
    return PairFrom(kslFunc_steam_lobby_get_owner_id_high, kslFunc_steam_lobby_get_owner_id_low, self, other);
}

// The same index goes to both calls, so the two halves belong to one member as long as the member
// list does not change between them.
Value steam_lobby_get_member_id(CInstance* self, CInstance* other, double index) {
    return PairFrom(kslFunc_steam_lobby_get_member_id_high, kslFunc_steam_lobby_get_member_id_low, self, other, index);
}

Value steam_lobby_list_get_lobby_id(CInstance* self, CInstance* other, double index) {
    return PairFrom(kslFunc_steam_lobby_list_get_lobby_id_high, kslFunc_steam_lobby_list_get_lobby_id_low, self, other,
                    index);
}

void steam_net_init_ksl(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_steam_net_init_ksl");
    // Undefined means that the engine has no such function. The start goes on with -1 as the
    // application id and does not stop here.
    Value appId = CallIfPresent(kslFunc_steam_get_app_id, self, other);
    if (appId.IsUndefined()) appId = Value(-1.0);
    Value line("Initializing steamworks.ksl with app_id ");
    line += Call(kslFunc_string, self, other, appId);
    line += Value("...");
    Call(kslFunc_show_debug_message, self, other, line);
    bool ok = false;
    // An absent library answers 0 to this as well, so the start is tried only when the library is
    // really there, and the two failures get different debug lines.
    if (steam_dll(kslFunc_steam_net_is_available, self, other).True()) {
        ok = steam_dll(kslFunc_steam_net_init_cpp, self, other, appId).Real() > 0;
        if (!ok) Call(kslFunc_show_debug_message, self, other, Value("Failed to initialize steamworks.ksl."));
    } else {
        Call(kslFunc_show_debug_message, self, other, Value("Steamworks.ksl binary is not loaded."));
    }
    // Written before the early return, so the flag is 0 after a failed start and not left unset.
    SetGlobal(kslVar_g_steam_net_initialized, ok ? 1.0 : 0.0);
    if (!ok) return;
    // Reached only after a successful start, since joining a lobby needs the library running.
    const double n = Call(kslFunc_parameter_count, self, other).Real();
    for (double i = 0; i < n; ++i) {
        Value p = Call(kslFunc_parameter_string, self, other, i);
        // The parameter has to match exactly; the one after it is read as the lobby's id in
        // decimal. The parameters "+connect_lobby" and "4294967301" ask for the lobby with the
        // halves 1 and 5.
        if (!p.IsString() || std::string(p.Text()) != "+connect_lobby") continue;
        Value text = Call(kslFunc_parameter_string, self, other, i + 1);
        steam_dll(kslFunc_steam_lobby_join_id_raw, self, other,
                  steam_dll(kslFunc_int64_from_string_high, self, other, text),
                  steam_dll(kslFunc_int64_from_string_low, self, other, text));
        return;
    }
}

}  // namespace ksl

KSL_SCRIPT(steam_net_check_version)
KSL_SCRIPT(steam_id_from_int64)
KSL_SCRIPT(steam_id_to_int64)
KSL_SCRIPT(steam_net_accept_p2p_session)
KSL_SCRIPT(steam_net_close_p2p_session)
KSL_SCRIPT(steam_net_packet_get_sender_id)
KSL_SCRIPT(steam_net_packet_get_data)
KSL_SCRIPT(steam_net_packet_send)
KSL_SCRIPT(steam_lobby_join_id)
KSL_SCRIPT(steam_lobby_get_owner_id)
KSL_SCRIPT(steam_lobby_get_member_id)
KSL_SCRIPT(steam_lobby_list_get_lobby_id)
KSL_SCRIPT(steam_net_init_ksl)
KSL_SCRIPT(steam_id_create)
KSL_SCRIPT(steam_id_get_high)
KSL_SCRIPT(steam_id_get_low)
KSL_SCRIPT(steam_id_equals)
