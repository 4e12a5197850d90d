#pragma once
// Reads a skeleton text (JSON, see SkeletonFormats.md) into SkeletonData.
// Attachments that show images find their regions in the atlas given to
// the reader. Anything the format does not know (a key, a type, a name that
// is not defined before it is used) fails the whole read, so that nothing
// half-works.

#include <memory>
#include <string>

#include "platform/SkelData.h"

namespace skel {

class Atlas;

class SkeletonJson {
public:
    explicit SkeletonJson(const Atlas* atlas) : atlas_(atlas) {}
    // Null on failure, with error() saying why.
    std::unique_ptr<SkeletonData> ReadSkeletonData(const char* text, size_t length);
    // Reads the file through the atlas host.
    std::unique_ptr<SkeletonData> ReadSkeletonDataFile(const std::string& path);
    const std::string& error() const { return error_; }

private:
    const Atlas* atlas_;
    std::string error_;
};

// A region attachment bound to the atlas region `path`; null when the atlas
// has no such region.
std::unique_ptr<RegionAttachment> NewRegionAttachment(const Atlas* atlas, const std::string& name,
                                                      const std::string& path);

}  // namespace skel
