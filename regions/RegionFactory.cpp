/*
 * Builds the region object that matches a measurement rule and implements the process-wide region
 * cache with its switch. create() makes a new region on each call without consulting the cache.
 * setCacheEnabled() forwards to the single cache instance, whose mutex guards the flag together
 * with the entries.
 */
#include <TavixSDK/RegionFactory.h>

#include "regions/RegionCache.h"
#include "regions/RuleType.h"

namespace TavixSDK {

namespace {

// Built during static initialisation, before any host call can reach it.
RegionCache regionCache;

}  // namespace

RegionCache& RegionCache::instance()
{
    return regionCache;
}

void RegionCache::setEnabled(bool enabled)
{
    // Flag and clearing share one lock, so enabled() cannot report off while entries are still
    // held.
    std::lock_guard<std::mutex> guard(lock);
    isEnabled = enabled;
    if (!enabled) {
        // Swapping with empty arrays releases the buffers, not just the entries.
        std::vector<std::shared_ptr<Region>>().swap(regionEntries);
        std::vector<std::vector<Coordinate2D>>().swap(pointListEntries);
    }
}

bool RegionCache::enabled() const
{
    std::lock_guard<std::mutex> guard(lock);
    return isEnabled;
}

RegionFactory& RegionFactory::operator=(const RegionFactory&)
{
    return *this;
}

RegionFactory& RegionFactory::operator=(RegionFactory&&) noexcept
{
    return *this;
}

// A rule with too few points or an unlisted type gives null. Two-point shapes ignore extra points,
// while polygons and polylines take the whole list: five points under kRuleRectangle make a
// rectangle from the first two.
std::shared_ptr<Region> RegionFactory::create(const RuleBaseInfo& rule)
{
    const std::vector<Coordinate2D>& pts = rule.points;
    const size_t n = pts.size();
    switch (rule.type) {
    case kRuleFullFrame:
    case kRuleRectangle:
        if (n >= 2)
            return std::make_shared<RectRegion>(Rectangle{pts[0], pts[1]});
        break;
    case kRulePoint:
        if (n >= 1)
            return std::make_shared<PointRegion>(pts[0]);
        break;
    case kRuleLine:
        if (n >= 2)
            return std::make_shared<LineRegion>(pts[0], pts[1]);
        break;
    case kRulePolygon:
        if (n >= 3)
            return std::make_shared<PolygonRegion>(pts);
        break;
    case kRuleEllipse:
    case kRuleEllipseToo:
        if (n >= 2)
            return std::make_shared<EllipseRegion>(Rectangle{pts[0], pts[1]});
        break;
    case kRulePolyline:
        if (n >= 2)
            return std::make_shared<FoldLineRegion>(pts);
        break;
    default:
        break;
    }
    return nullptr;
}

void RegionFactory::setCacheEnabled(bool enabled)
{
    RegionCache::instance().setEnabled(enabled);
}

}  // namespace TavixSDK
