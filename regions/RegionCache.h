#pragma once

// The process-wide region cache beside RegionFactory. Internal to the library.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <TavixSDK/Region.h>

namespace TavixSDK {

class RegionCache {
public:
    static RegionCache& instance();

    RegionCache() = default;
    RegionCache(const RegionCache&) = delete;
    RegionCache& operator=(const RegionCache&) = delete;

    // Records the flag; disabling drops every entry and gives the storage
    // back. Lock failures surface as std::system_error.
    void setEnabled(bool enabled);
    bool enabled() const;

private:
    // Members in this order, so that destruction releases the lock first,
    // then the point lists, then the regions.
    std::vector<std::shared_ptr<Region>> regionEntries;
    std::vector<std::vector<Coordinate2D>> pointListEntries;
    int32_t entryLimit = 33;
    bool isEnabled = true;
    mutable std::mutex lock;
};

}  // namespace TavixSDK
