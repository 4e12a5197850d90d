/*
 * Holds the game's options in one global, g_Options, and fills it from the options chunk in either
 * of two layouts. Option_InitDefaults puts back the start values, then Options_ReadChunk has
 * Options_LoadChunk tell the layouts apart by the sign of the first word, copy the fields through
 * a table of member pointers and pass the tail to ReadConstants. The order matters, because an
 * unknown form or a field its layout lacks keeps the value it had before the read. The error
 * switches are also mirrored into the globals of the error reporting, and the sleep margin lives
 * in SleepMargin, outside g_Options.
 */
#include "Option/Option_Main.h"

#include <cstdlib>
#include <cstring>

#include "Code/ErrorReport.h"
#include "Core/GameData.h"
#include "Platform/MemoryManager.h"
#include "Platform/Text.h"
#include "Platform/Timing.h"

namespace {

// Static defaults: the options the per-load reset leaves alone. Constant
// initialisation, so that nothing can read them before they are set.
constexpr GameOptions StaticDefaults() {
    // The empty braces zero every field, so constantCount starts at 0 and both arrays at null. The
    // first Option_FreeConstants, reached from Option_InitDefaults, relies on that.
    GameOptions o{};
    o.drawColour = 0xFF000000u;
    o.restartDrawColour = 0xFFFFFFFFu;
    o.errorDialogsShown = true;
    return o;
}

}  // namespace

constinit GameOptions g_Options = StaticDefaults();

namespace {

// Kept apart from g_Options because Option_InitDefaults rewrites errorDialogsShown; the reset
// reads the choice back from here.
bool g_NoErrors = false;

// Pairs a mask with the switch it sets, so one loop can copy the whole flag word.
struct FlagBit {
    uint32_t bit;
    bool GameOptions::*field;
};

// The newer form's flag word, bit by bit.
const FlagBit kFlagBits[] = {
    {0x1, &GameOptions::fullScreen},
    {0x2, &GameOptions::interpolation},
    {0x4, &GameOptions::newAudio},
    {0x8, &GameOptions::noBorder},
    {0x10, &GameOptions::cursorShown},
    {0x20, &GameOptions::sizeable},
    {0x40, &GameOptions::stayOnTop},
    {0x80, &GameOptions::changeDisplayMode},
    {0x100, &GameOptions::noButtons},
    {0x200, &GameOptions::altEnterFullScreen},
    {0x400, &GameOptions::helpKey},
    {0x800, &GameOptions::quitKey},
    {0x1000, &GameOptions::saveKey},
    {0x2000, &GameOptions::screenshotKey},
    {0x4000, &GameOptions::closeButton},
    {0x8000, &GameOptions::freezeWhenInactive},
    {0x10000, &GameOptions::progressBar},
    {0x20000, &GameOptions::loadTransparency},
    {0x40000, &GameOptions::progressScaling},
    {0x100000, &GameOptions::displayErrors},
    {0x200000, &GameOptions::everyErrorAborts},
    {0x400000, &GameOptions::unsetVariablesGiveUnset},
    {0x1000000, &GameOptions::frontTouch},
    {0x2000000, &GameOptions::rearTouch},
    {0x4000000, &GameOptions::fastCollision},
    {0x8000000, &GameOptions::fastCollisionCompat},
};

// The older form: one u32 per option at these byte offsets.
struct OldWord {
    // Counted in bytes from the start of the chunk's data.
    uint32_t offset;
    // Each row sets one of the two member pointers and leaves the other null, and the loader tests
    // both.
    bool GameOptions::*flag;       // a switch, or
    int32_t GameOptions::*value;   // an integer option
};

// Offsets 32, 104, 112 and 136 are absent because Options_LoadChunk reads them by hand: two are
// unsigned fields, one is reduced to 0 or 1, and one depends on the format version.
const OldWord kOldWords[] = {
    {0, &GameOptions::fullScreen, nullptr},
    {4, &GameOptions::interpolation, nullptr},
    {8, &GameOptions::newAudio, nullptr},
    {12, &GameOptions::noBorder, nullptr},
    {16, &GameOptions::cursorShown, nullptr},
    {20, nullptr, &GameOptions::scale},
    {24, &GameOptions::sizeable, nullptr},
    {28, &GameOptions::stayOnTop, nullptr},
    {36, &GameOptions::changeDisplayMode, nullptr},
    {40, nullptr, &GameOptions::colourDepthCode},
    {44, nullptr, &GameOptions::resolutionCode},
    {48, nullptr, &GameOptions::frequencyCode},
    {52, &GameOptions::noButtons, nullptr},
    {56, nullptr, &GameOptions::verticalSync},
    {60, &GameOptions::altEnterFullScreen, nullptr},
    {64, &GameOptions::helpKey, nullptr},
    {68, &GameOptions::quitKey, nullptr},
    {72, &GameOptions::saveKey, nullptr},
    {76, &GameOptions::screenshotKey, nullptr},
    {80, &GameOptions::closeButton, nullptr},
    {84, nullptr, &GameOptions::priority},
    {88, &GameOptions::freezeWhenInactive, nullptr},
    {92, &GameOptions::progressBar, nullptr},
    {108, &GameOptions::loadTransparency, nullptr},
    {116, &GameOptions::progressScaling, nullptr},
    {124, &GameOptions::displayErrors, nullptr},
    {128, &GameOptions::everyErrorAborts, nullptr},
    {132, &GameOptions::unsetVariablesGiveUnset, nullptr},
};

// Reads the constants at `at` (count n, then n pairs of string fields),
// applying the two "@@" options and keeping the rest.
bool ReadConstants(const GameDataView& v, uint32_t at, uint32_t end) {
    uint32_t count = 0;
    // The size is tested first, so the subtraction of 4 on the next line cannot wrap below zero.
    if (end - at < 4 || !v.U32(at, &count)) return GameData_Fail("the option constants are cut off");
    // Dividing the room left, instead of multiplying count by 8, keeps a huge count from
    // overflowing. With 20 bytes left, (20 - 4) / 8 gives 2, so a count of 3 is refused.
    if ((end - at - 4) / 8 < count) return GameData_Fail("%u option constants do not fit in the chunk", count);
    // Check every text before applying anything.
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        if (!v.StringAt(at + 4 + 8 * i, &name) || !v.StringAt(at + 8 + 8 * i, &value)) return false;
        if (name == nullptr || value == nullptr) return GameData_Fail("option constant %u has no name or value", i);
    }
    // The old constants go only after every new text has been checked, so a failure above leaves
    // the earlier list whole.
    Option_FreeConstants();
    // The write index, which falls behind i whenever an "@@" option is taken out, so the kept
    // arrays have no gaps.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        v.StringAt(at + 4 + 8 * i, &name);
        v.StringAt(at + 8 + 8 * i, &value);
        if (std::strcmp(name, "@@SleepMargin") == 0) {
            // Overwrites whatever Option_SetSleepMargin stored earlier; atoi gives 0 for a text
            // that does not start with a number.
            SleepMargin = std::atoi(value);
            continue;
        }
        if (std::strcmp(name, "@@DrawColour") == 0) {
            // Base 0 lets the text choose its notation: "0x10" gives 16, "16" gives 16 and "010"
            // gives 8.
            uint32_t colour = static_cast<uint32_t>(std::strtoul(value, nullptr, 0));
            g_Options.drawColour = colour;
            g_Options.restartDrawColour = colour;
            continue;
        }
        // Allocated at the first kept constant, so a chunk with none leaves both arrays null. With
        // three constants of which the first is "@@SleepMargin", this runs at i = 1 and makes room
        // for 3 - 1 = 2 entries.
        if (g_Options.constantNames == nullptr) {
            // Sized to what remains; the two "@@" options may make it too big.
            g_Options.constantNames = static_cast<char**>(MemAlloc(sizeof(char*) * (count - i)));
            g_Options.constantValues = static_cast<char**>(MemAlloc(sizeof(char*) * (count - i)));
        }
        g_Options.constantNames[kept] = String_Duplicate(name);
        g_Options.constantValues[kept] = String_Duplicate(value);
        ++kept;
        // The version constants are applied and also stay in the list. If a name occurs twice,
        // both copies are kept and the later one decides the number.
        if (std::strcmp(name, "VersionMajor") == 0) g_Options.versionMajor = std::atoi(value);
        if (std::strcmp(name, "VersionMinor") == 0) g_Options.versionMinor = std::atoi(value);
    }
    // Option_FreeConstants frees exactly this many pairs, so it must match the entries filled
    // above, not the allocated size.
    g_Options.constantCount = static_cast<int>(kept);
    return true;
}

}  // namespace

// Fields not assigned here, such as newAudio, drawColour, creationEventOrder and the touch and
// collision switches, carry over from before the call.
void Option_InitDefaults() {
    GameOptions& o = g_Options;
    o.fullScreen = o.interpolation = o.noBorder = o.sizeable = o.stayOnTop = false;
    o.changeDisplayMode = o.noButtons = o.freezeWhenInactive = o.loadTransparency = false;
    o.displayErrors = o.everyErrorAborts = o.unsetVariablesGiveUnset = false;
    o.cursorShown = o.altEnterFullScreen = o.helpKey = o.quitKey = o.saveKey = true;
    o.screenshotKey = o.closeButton = o.progressBar = o.progressScaling = true;
    // "-noerrors" asked for no dialogs for the whole run, not only until the
    // game data is read.
    o.errorDialogsShown = !g_NoErrors;
    g_ErrorDialogsEnabled = o.errorDialogsShown;
    // Stays off until Options_ReadChunk copies in the value that was read.
    g_ErrorAbortAlways = false;
    o.scale = 100;
    o.windowColour = 0xFFFFFF;
    o.colourDepthCode = o.resolutionCode = o.frequencyCode = o.verticalSync = o.priority = 0;
    o.loadAlpha = 255;
    o.versionMajor = o.versionMinor = 0;
    o.loadImageOffset = 0;
    Option_FreeConstants();
}

bool Options_LoadChunk(const GameDataChunk& chunk) {
    const GameDataView& v = chunk.block;
    const uint32_t at = chunk.offset;
    GameOptions& o = g_Options;
    int32_t first = 0;
    if (chunk.size < 4 || !v.I32(at, &first)) return GameData_Fail("the options are cut off");

    // The first word doubles as the layout mark. 0xFFFFFFFF reads as -1 and selects the newer
    // form, while 0 or 1 is the older form's fullScreen switch.
    if (first < 0) {
        // 64 is the 60 bytes of fixed fields plus the 4-byte count of the constants at offset 60.
        if (chunk.size < 64) return GameData_Fail("the options are %u bytes, too short for their fields", chunk.size);
        int32_t form = 0;
        v.I32(at + 4, &form);
        // Returns before any option is changed and without recording a failure, which lets
        // Options_ReadChunk accept the chunk.
        if (form != 2) return false;
        uint64_t flags = 0;
        v.U64(at + 8, &flags);
        // Every listed switch is written, so a clear bit turns off a default that was on. Flags of
        // 0x18 leave only noBorder and cursorShown set among them.
        for (const FlagBit& f : kFlagBits) o.*f.field = (flags & f.bit) != 0;
        // Bit 0x800000 is kept out of kFlagBits because it counts only from format version 5;
        // below that the field keeps its value.
        if (GameData_Header().formatVersion >= 5) o.creationEventOrder = (flags & 0x800000) != 0;
        v.I32(at + 16, &o.scale);
        v.U32(at + 20, &o.windowColour);
        v.I32(at + 24, &o.colourDepthCode);
        v.I32(at + 28, &o.resolutionCode);
        v.I32(at + 32, &o.frequencyCode);
        v.I32(at + 36, &o.verticalSync);
        v.I32(at + 40, &o.priority);
        v.U32(at + 52, &o.loadImageOffset);
        int32_t alpha = 0;
        v.I32(at + 56, &alpha);
        o.loadAlpha = alpha != 0;
        return ReadConstants(v, at + 60, chunk.End());
    }

    // 144 is again the fixed part, 140 bytes, plus the count of the constants.
    if (chunk.size < 144) return GameData_Fail("the options are %u bytes, too short for their fields", chunk.size);
    // This layout has no words for the touch and fast-collision switches, so they keep their
    // values.
    for (const OldWord& w : kOldWords) {
        uint32_t word = 0;
        v.U32(at + w.offset, &word);
        if (w.flag) o.*w.flag = word != 0;
        if (w.value) o.*w.value = static_cast<int32_t>(word);
    }
    v.U32(at + 32, &o.windowColour);
    v.U32(at + 104, &o.loadImageOffset);
    uint32_t alpha = 0;
    v.U32(at + 112, &alpha);
    o.loadAlpha = alpha != 0;
    if (GameData_Header().formatVersion >= 5) {
        uint32_t order = 0;
        v.U32(at + 136, &order);
        o.creationEventOrder = order != 0;
    }
    return ReadConstants(v, at + 140, chunk.End());
}

// Whether the read succeeded is judged by the recorded game data error, not by the result of
// Options_LoadChunk, which is also false for an unknown form.
bool Options_ReadChunk(const GameDataChunk& chunk) {
    // An options form we do not know leaves the defaults; only bad data fails.
    Options_LoadChunk(chunk);
    // Copied even when the form was unknown, in which case it takes the value already in
    // g_Options.
    g_ErrorAbortAlways = g_Options.everyErrorAborts;
    return !GameData_HasError();
}

// Can be called again at once: the count is then 0 and both arrays are null, so nothing is freed
// twice.
void Option_FreeConstants() {
    for (int i = 0; i < g_Options.constantCount; ++i) {
        MemFree(g_Options.constantNames[i]);
        MemFree(g_Options.constantValues[i]);
    }
    if (g_Options.constantNames) MemFree(g_Options.constantNames);
    if (g_Options.constantValues) MemFree(g_Options.constantValues);
    g_Options.constantNames = nullptr;
    g_Options.constantValues = nullptr;
    g_Options.constantCount = 0;
}

// The frame wait's own value: every source sets the one the wait reads.
int32_t Option_GetSleepMargin() { return SleepMargin; }
void Option_SetSleepMargin(int32_t milliseconds) { SleepMargin = milliseconds; }
// Acts at once through g_ErrorDialogsEnabled and lasts through later resets through g_NoErrors.
void Option_SetNoErrors(bool noErrors) {
    g_NoErrors = noErrors;
    g_Options.errorDialogsShown = !noErrors;
    g_ErrorDialogsEnabled = !noErrors;
}
