#pragma once

#include <memory>

#include <TavixSDK/MeasureRule.h>
#include <TavixSDK/Region.h>
#include <TavixSDK/TavixSDKExport.h>

namespace TavixSDK {

struct TAVIX_SDK_API RegionFactory {
    RegionFactory() = default;
    RegionFactory(const RegionFactory&) = default;
    RegionFactory& operator=(const RegionFactory& other);
    RegionFactory& operator=(RegionFactory&& other) noexcept;

    // A new region of the rule's shape, or null for an unknown type or too
    // few points. The geometry is passed on unchecked; isNull tells whether
    // it can be measured.
    static std::shared_ptr<Region> create(const RuleBaseInfo& rule);

    // Disabling empties the process-wide region cache. Throws
    // std::system_error if the cache's lock cannot be taken or released.
    static void setCacheEnabled(bool enabled);
};

}  // namespace TavixSDK
