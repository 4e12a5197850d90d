/*
 * Turns atlas text into one page with named rectangles. FromFile gets the text through g_AtlasHost
 * and hands it to FromText, which parses it line by line, checks the regions against the page size
 * in the text, lets the host make the texture, and then derives texture coordinates from the size
 * the host leaves. Single builds a bare page and region without text or host. Regions point at the
 * page owned by the same Atlas, so neither may be used after that Atlas is gone.
 */
#include "platform/SkelAtlas.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace skel {

AtlasHost g_AtlasHost;

// Also runs when FromText drops a half-built atlas, so the host can be handed a page whose
// rendererObject is still -1 because createTexture was not reached.
Atlas::~Atlas() {
    if (page && ownsTexture && g_AtlasHost.freeTexture) g_AtlasHost.freeTexture(page.get());
}

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// "a, b": two whole numbers within 0 .. 1 << 24, so that nothing below
// overflows.
bool ReadPair(const std::string& value, int* a, int* b) {
    const char* p = value.c_str();
    char* end;
    // strtol sets errno on overflow but does not clear it, so an older error would make a good
    // number look bad.
    errno = 0;
    long x = std::strtol(p, &end, 10);
    if (end == p || errno) return false;
    p = end;
    while (*p == ' ') ++p;
    if (*p++ != ',') return false;
    const char* q = p;
    long y = std::strtol(q, &end, 10);
    if (end == q || errno) return false;
    while (*end == ' ') ++end;
    // Anything left after the second number fails the pair: "3, 4" passes, "3, 4px" does not.
    if (*end) return false;
    constexpr long kLimit = 1L << 24;
    // Negative numbers pass here because an offset may be negative; FromText rejects them for the
    // other keys.
    if (x < -kLimit || x > kLimit || y < -kLimit || y > kLimit) return false;
    *a = static_cast<int>(x);
    *b = static_cast<int>(y);
    return true;
}

// Callers write "return Fail(...), nullptr": the comma drops this empty string and returns the
// null atlas. A null `error` is allowed.
std::string Fail(std::string* error, int line, const std::string& why) {
    if (error) *error = "Invalid atlas: line " + std::to_string(line) + ": " + why;
    return {};
}

}  // namespace

std::unique_ptr<Atlas> Atlas::FromText(const char* text, size_t length, const std::string& directory,
                                       std::string* error) {
    auto atlas = std::make_unique<Atlas>();
    std::string all(text, length);
    if (all.find('\0') != std::string::npos) return Fail(error, 0, "the text holds a zero byte"), nullptr;
    size_t at = 0;
    int lineNumber = 0;
    int pageWidth = 0, pageHeight = 0;
    AtlasRegion* region = nullptr;
    // Which of a region's properties were given: xy, size, orig, offset.
    bool seen[4] = {};
    // Runs when the next region starts and again after the last line, since a region has no end
    // mark. Without "orig" the region counts as untrimmed and its original size is its packed
    // size.
    auto finishRegion = [&]() -> bool {
        if (!region) return true;
        if (!seen[0] || !seen[1]) return false;
        if (!seen[2]) region->originalWidth = region->width, region->originalHeight = region->height;
        return true;
    };
    // Using <= gives even an empty text one pass. With no newline left, `end` is the text's size
    // and `at` becomes one more, which ends the loop.
    while (at <= all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        std::string raw = all.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        std::string line = Trim(raw);
        if (line.empty()) continue;
        // Indentation has to come from `raw`, as Trim has removed it from `line`. The blank-line
        // check above ensures raw[0] exists.
        bool indented = raw[0] == ' ' || raw[0] == '\t';
        size_t colon = line.find(':');
        // Indented lines are properties. An unindented line with a colon before the page name is
        // sent here too, to get the error about order instead of being taken as the name.
        if (indented || (colon != std::string::npos && !atlas->page)) {
            if (colon == std::string::npos) return Fail(error, lineNumber, "expected \"key: value\""), nullptr;
            if (!indented || !atlas->page) return Fail(error, lineNumber, "a property before the page name"), nullptr;
            std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
            int a, b;
            if (!ReadPair(value, &a, &b)) return Fail(error, lineNumber, "\"" + key + "\" needs two whole numbers"), nullptr;
            // Until the first region name appears, properties belong to the page. A repeated page
            // "size" replaces the earlier one.
            if (!region) {
                if (key != "size") return Fail(error, lineNumber, "unknown page key \"" + key + "\""), nullptr;
                if (a <= 0 || b <= 0) return Fail(error, lineNumber, "the page size must be above 0"), nullptr;
                pageWidth = a, pageHeight = b;
                continue;
            }
            static const char* const kKeys[4] = {"xy", "size", "orig", "offset"};
            int k = 0;
            while (k < 4 && key != kKeys[k]) ++k;
            if (k == 4) return Fail(error, lineNumber, "unknown region key \"" + key + "\""), nullptr;
            if (seen[k]) return Fail(error, lineNumber, "\"" + key + "\" given twice"), nullptr;
            seen[k] = true;
            // Index 3 is "offset", the one region key that may be negative.
            if (k != 3 && (a < 0 || b < 0)) return Fail(error, lineNumber, "\"" + key + "\" is negative"), nullptr;
            if (k == 0) region->x = a, region->y = b;
            if (k == 1) region->width = a, region->height = b;
            if (k == 2) region->originalWidth = a, region->originalHeight = b;
            if (k == 3) region->offsetX = static_cast<float>(a), region->offsetY = static_cast<float>(b);
            continue;
        }
        // Because of this test and the one for lines before the page, page and region names cannot
        // contain a colon.
        if (colon != std::string::npos) return Fail(error, lineNumber, "a page property after the first region"), nullptr;
        if (!atlas->page) {
            atlas->page = std::make_unique<AtlasPage>();
            atlas->page->name = line;
            continue;
        }
        // The previous region must be checked before `seen` is reset for the new one below.
        if (!finishRegion()) return Fail(error, lineNumber, "region \"" + region->name + "\" lacks xy or size"), nullptr;
        if (atlas->FindRegion(line)) return Fail(error, lineNumber, "region \"" + line + "\" given twice"), nullptr;
        atlas->regions.push_back(std::make_unique<AtlasRegion>());
        region = atlas->regions.back().get();
        region->name = line;
        // Page and regions are separate heap objects, so this pointer and `region` stay valid
        // while the vector grows and when the atlas is handed to the caller.
        region->page = atlas->page.get();
        for (bool& s : seen) s = false;
    }
    if (!atlas->page) return Fail(error, lineNumber, "no page"), nullptr;
    if (pageWidth <= 0) return Fail(error, lineNumber, "the page has no size"), nullptr;
    if (!finishRegion()) return Fail(error, lineNumber, "region \"" + region->name + "\" lacks xy or size"), nullptr;
    // Checked against the size in the text, before the host can change it. ReadPair's limit keeps
    // each sum at or below 1 << 25, well within int.
    for (auto& r : atlas->regions)
        if (r->x + r->width > pageWidth || r->y + r->height > pageHeight)
            return Fail(error, lineNumber, "region \"" + r->name + "\" lies outside the page"), nullptr;

    AtlasPage* page = atlas->page.get();
    page->width = pageWidth;
    page->height = pageHeight;
    // The host may size the page anew (from its image, or from what the
    // game data says); texture coordinates follow the size it leaves.
    if (g_AtlasHost.createTexture) g_AtlasHost.createTexture(page, directory + page->name);
    // Guards the divisions below. Returning here destroys the atlas, which also releases the
    // texture the host may just have made.
    if (page->width <= 0 || page->height <= 0) return Fail(error, lineNumber, "the page has a size of 0"), nullptr;
    for (auto& r : atlas->regions) {
        // The pixel rectangle stays as written while the divisor is the host's size: x 64 gives u
        // 0.25 on a page 256 wide, but 0.125 if the host set 512.
        r->u = static_cast<float>(r->x) / page->width;
        r->v = static_cast<float>(r->y) / page->height;
        r->u2 = static_cast<float>(r->x + r->width) / page->width;
        r->v2 = static_cast<float>(r->y + r->height) / page->height;
    }
    return atlas;
}

std::unique_ptr<Atlas> Atlas::FromFile(const std::string& path, std::string* error) {
    std::string text;
    if (!g_AtlasHost.readFile || !g_AtlasHost.readFile(path, &text)) {
        if (error) *error = "Unable to read atlas file: " + path;
        return nullptr;
    }
    // The slash is kept, so "a/b.atlas" gives "a/" and FromText can append the page name directly.
    // A path without a slash gives an empty directory.
    size_t slash = path.find_last_of("/\\");
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return FromText(text.data(), text.size(), directory, error);
}

std::unique_ptr<Atlas> Atlas::Single(const std::string& pageName, const std::string& regionName) {
    auto atlas = std::make_unique<Atlas>();
    atlas->ownsTexture = false;
    atlas->page = std::make_unique<AtlasPage>();
    atlas->page->name = pageName;
    atlas->regions.push_back(std::make_unique<AtlasRegion>());
    atlas->regions.back()->name = regionName;
    atlas->regions.back()->page = atlas->page.get();
    return atlas;
}

// Exact, case-sensitive match in a linear search; the atlas keeps ownership of the result.
const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
    for (auto& r : regions)
        if (r->name == name) return r.get();
    return nullptr;
}

}  // namespace skel
