#pragma once
// The usage report and the machine description it carries. The report is
// built whole (text, zlib level 9, Base64, percent-encoding, the check
// value) so that it can be checked, but it is never sent: no endpoint is
// part of the program, and the once-per-run hook does nothing.

#include <cstdint>
#include <string>
#include <vector>

struct MachineAdapter {
    int width, height, refresh, bits;
    std::string description;
    uint32_t videoMemory;
};

struct MachinePad {
    bool connected;
    int buttons, axes;
};

// Everything the report says of the machine; MachineFacts_Gather reads it
// from Linux, tests make their own.
struct MachineFacts {
    std::string machineId;
    double osType = 0, osVersion = 0;
    std::string language, region;
    std::string cpuBrand;
    int cores = 0, logical = 0;
    bool is64 = true;
    uint64_t availableMemory = 0;
    int memoryLoad = 0;
    std::vector<MachineAdapter> adapters;
    int displayWidth = 0, displayHeight = 0;
    float dpiX = 96, dpiY = 96;
    int microphones = 0;
    std::string audioDevice;
    std::vector<MachinePad> pads;
};

// The game's part of the report.
struct UsageReportGame {
    std::string projectName;
    uint32_t version[4] = {0, 0, 0, 0};   // first to fourth in header order
    uint8_t userField[16] = {};
    uint8_t gameId[16] = {};
};

MachineFacts MachineFacts_Gather();
// The six machine entries, "cpu" to "mon".
std::string MachineInfo_Describe(const MachineFacts& facts);
std::string UsageReport_BuildText(const UsageReportGame& game, const MachineFacts& facts);
// endpoint + "/pingback?data=" + the percent-encoded Base64 of the zlib
// (level 9) text + "&validate=" + digest bytes r and r + 1 (r below 12).
std::string UsageReport_BuildUrl(const std::string& endpoint, const std::string& text, int r);
std::string Url_PercentEncode(const std::string& text);
// Called once per run after the first frame's drawing: sends nothing.
void UsageReport_Send();
