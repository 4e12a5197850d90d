#include "Function/Vexo_UsageReport.h"

#include <sys/sysinfo.h>
#include <unistd.h>
#include <zlib.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <cstdarg>
#include <set>
#include <tuple>
#include <utility>

#include "Function/Vexo_Functions.h"
#include "Graphics_API/Graphics_Display.h"
#include "IO/Display_Dpi.h"
#include "IO/Gamepad_Class.h"
#include "IO/Gamepad_Main.h"
#include "Platform/Base64.h"
#include "Sound/Audio_Main.h"
#include "Support/DS_Registry.h"
#include "Support/MD5.h"
#include "platform/MachineId.h"

namespace {

// The words the check value is taken over, shared with the receiving side.
const char* const kCheckPrefix = "kstrn";
const char* const kCheckSuffix = "qlvra";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    if (n < int(sizeof small)) {
        out = small;
    } else {
        out.resize(size_t(n) + 1);
        vsnprintf(out.data(), out.size(), format, args);
        out.resize(size_t(n));
    }
    va_end(args);
    return out;
}

std::string Hex(const uint8_t* bytes, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += Format("%02x", bytes[i]);
    return out;
}

std::string Md5Text(const std::string& text) {
    MD5Context ctx;
    MD5_Init(&ctx);
    MD5_Update(&ctx, text.data(), text.size());
    MD5_Final(&ctx);
    char out[33];
    MD5_ToText(&ctx, out);
    return out;
}

std::string CpuBrand() {
    char brand[49] = "";
#if defined(__x86_64__) || defined(__i386__)
    unsigned highest = __get_cpuid_max(0x80000000u, nullptr);
    if (highest >= 0x80000004u) {
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            unsigned regs[4] = {};
            __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
            memcpy(brand + 16 * leaf, regs, 16);
        }
    }
#endif
    return brand;
}

// Physical cores: the distinct (package, core) pairs the kernel lists;
// the logical processors when it lists none.
std::pair<int, int> CoreCounts() {
    int logical = int(sysconf(_SC_NPROCESSORS_ONLN));
    std::set<std::pair<int, int>> cores;
    for (int cpu = 0; cpu < logical; ++cpu) {
        std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        int package = -1, core = -1;
        std::ifstream(base + "physical_package_id") >> package;
        std::ifstream(base + "core_id") >> core;
        if (package >= 0 && core >= 0) cores.insert({package, core});
    }
    return {cores.empty() ? logical : int(cores.size()), logical};
}

} // namespace

MachineFacts MachineFacts_Gather() {
    MachineFacts f;
    f.machineId = Platform_GetMachineGuid();
    f.osType = Platform_GetOsType();
    f.osVersion = Platform_GetOsVersion();
    f.language = Platform_GetLanguage();
    f.region = Platform_GetRegion();
    f.cpuBrand = CpuBrand();
    std::tie(f.cores, f.logical) = CoreCounts();
    f.is64 = sizeof(void*) == 8;
    struct sysinfo info {};
    if (sysinfo(&info) == 0 && info.totalram > 0) {
        f.availableMemory = uint64_t(info.freeram) * info.mem_unit;
        f.memoryLoad = int(100 - uint64_t(info.freeram) * 100 / info.totalram);
    }
    const AdapterRecord& a = g_Display.adapter;
    f.adapters.push_back({a.desktopWidth, a.desktopHeight, a.desktopRefresh, a.desktopBits, a.description, 0});
    f.displayWidth = int(Platform_GetBrowserWidth());
    f.displayHeight = int(Platform_GetBrowserHeight());
    f.dpiX = Display_GetDpiX();
    f.dpiY = Display_GetDpiY();
    f.microphones = Audio_GetRecorderCount();
    const char* device = Audio_GetDeviceName();
    f.audioDevice = device ? device : "";
    for (int slot = 0; slot < Gamepad_GetCount(); ++slot) {
        const CGamepadClass* pad = Gamepad_Get(slot);
        f.pads.push_back(pad ? MachinePad{pad->connected, pad->buttonCount, pad->axisCount} : MachinePad{false, 0, 0});
    }
    return f;
}

std::string MachineInfo_Describe(const MachineFacts& f) {
    std::string adapters;
    for (auto it = f.adapters.rbegin(); it != f.adapters.rend(); ++it)
        adapters += Format("(%d,%d,%d,%d,'%s',0x%08x,)", it->width, it->height, it->refresh, it->bits,
                           it->description.c_str(), it->videoMemory);
    std::string out;
    out += Format("\"cpu\" : \"%s\",", f.cpuBrand.c_str());
    out += Format("\"cpuN\" : \"%d,%d\",", f.cores, f.logical);
    out += Format("\"w64\" : \"%s\",", f.is64 ? "64" : "32");
    out += Format("\"phyM\" : \"0x%016llx\",", static_cast<unsigned long long>(f.availableMemory));
    out += Format("\"ldM\" : \"%d\",", f.memoryLoad);
    out += Format("\"mon\" : \"%d,%s\",", int(f.adapters.size()), adapters.c_str());
    return out;
}

std::string UsageReport_BuildText(const UsageReportGame& g, const MachineFacts& f) {
    std::string out = "{";
    out += Format("\"mID\" : \"%s\", ", Md5Text(f.machineId).c_str());
    out += Format("\"mUS\" : \"%s\", ", Hex(g.userField, 16).c_str());
    out += Format("\"mGM\" : \"%s\", ", Hex(g.gameId, 16).c_str());
    out += Format("\"gN\" : \"%s\", ", g.projectName.c_str());
    out += Format("\"gV\" : \"%d.%d.%d.%d\", ", g.version[0], g.version[1], g.version[3], g.version[2]);
    out += Format("\"osT\" : \"%d\", ", int(f.osType));
    if (f.osVersion == double(int64_t(f.osVersion)))
        out += Format("\"osV\" : \"0x%08x\", ", uint32_t(int64_t(f.osVersion)));
    else
        out += Format("\"osV\" : \"%f\", ", f.osVersion);
    out += Format("\"osL\" : \"%s\", ", f.language.c_str());
    out += Format("\"osR\" : \"%s\", ", f.region.c_str());
    out += MachineInfo_Describe(f);
    out += Format("\"win\" : \"%d,%d\", ", f.displayWidth, f.displayHeight);
    out += Format("\"dpi\" : \"%.2f,%.2f\", ", double(f.dpiX), double(f.dpiY));
    out += Format("\"micN\" : \"%d\", ", f.microphones);
    out += Format("\"aud\" : \"%s\", ", f.audioDevice.c_str());
    uint32_t mask = 0;
    std::string pads;
    for (const MachinePad& p : f.pads) {
        mask = (mask | (p.connected ? 1u : 0u)) << 1;
        if (p.connected) pads += Format("(%d,%d),", p.buttons, p.axes);
    }
    out += Format("\"gpad\" : \"%d,0x%08x,%s\" ", int(f.pads.size()), mask, pads.c_str());
    return out + "}";
}

std::string Url_PercentEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += char(c);
        else out += Format("%%%02X", c);
    }
    return out;
}

std::string UsageReport_BuildUrl(const std::string& endpoint, const std::string& text, int r) {
    uLongf packedSize = uLongf(text.size() * 2 + 2);
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9) !=
        Z_OK)
        packedSize = 0;
    std::vector<char> base64(Base64_EncodedSize(packedSize));
    Base64_Encode(packed.data(), packedSize, base64.data());

    MD5Context ctx;
    MD5_Init(&ctx);
    MD5_Update(&ctx, kCheckPrefix, strlen(kCheckPrefix));
    MD5_Update(&ctx, base64.data(), strlen(base64.data()));
    MD5_Update(&ctx, kCheckSuffix, strlen(kCheckSuffix));
    MD5_Final(&ctx);
    r = r < 0 ? 0 : r > 11 ? 11 : r;
    return endpoint + "/pingback?data=" + Url_PercentEncode(base64.data()) + "&validate=" +
           Format("%02x%02x", ctx.digest[r], ctx.digest[r + 1]);
}

// The report is never sent.
void UsageReport_Send() {}

int32_t OsInfo_CreateMap() {
    DsMutexScope lock;
    int32_t id = DsMap_CreateEmpty();
    const AdapterRecord& a = g_Display.adapter;
    DsMap_AddString(id, "video_adapter_0_name", a.description);
    DsMap_AddString(id, "video_adapter_0_device_name", a.driver);
    DsMap_AddReal(id, "video_adapter_0_driver_version_high", 0);
    DsMap_AddReal(id, "video_adapter_0_driver_version_low", 0);
    DsMap_AddString(id, "video_adapter_0_device_identifier", "{00000000-0000-0000-0000-000000000000}");
    return id;
}
