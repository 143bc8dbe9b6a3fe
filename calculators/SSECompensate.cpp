#define TAVIX_LOG_SOURCE "Calculators.cpp"
// Size-of-source-effect state: set up once per calculator, run once per
// frame. V1 and V2 share one body (V2 also switches the per-region factors
// on); the fixed-point core has no such support, so V3 always fails.

#include <cstdio>
#include <cstring>
#include <limits>

#include "algorithm/MTLib.h"
#include "calculators/Adapters.h"
#include "calculators/CoreVariant.h"
#include "frame/ErrorCodes.h"
#include "frame/FramePixels.h"
#include "frame/LastError.h"

namespace TavixSDK {
namespace {

// The frame must fill the work block exactly: target sizing reads
// width x height gray values of the calculator's resolution from it.
bool frameFitsWorkBlock(const RawDataInfo& frame, const SharedBlock& workBlock)
{
    if (frame.data.size > workBlock.size || frame.data.size < workBlock.size || frame.data.data == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputRawDataSizeInvalid);
        return false;
    }
    return true;
}

// Keys 55 (and, with the per-region factors, 57), then the work block of
// height x width x 2 bytes (formed in 64 bits).
template <class Core>
bool initState(SharedBlock& workBlock, const TempInitParameters& parameters, const mResolution& resolution,
               void* handle, bool regionFactors)
{
    bool sent = handle != nullptr &&
                sendKey<Core>(handle, mt_key::kSseCompFlag, static_cast<int32_t>(parameters.sseEnabled)) == MT_OK;
    if (sent && regionFactors) {
        sent = sendKey<Core>(handle, mt_key::kFsMapFlag, parameters.sseEnabled != 0 ? 1 : 0) == MT_OK;
    }
    if (!sent) {
        TAVIX_RAISE_MSG(ErrorCode::kSseFailed, ErrorText::kSseFlagSetFailed);
        return false;
    }
    workBlock.allocate(static_cast<uint64_t>(resolution.height) * resolution.width * 2u);
    return true;
}

bool prepareFloat(const SharedBlock& workBlock, const RawDataInfo& frame, void* handle)
{
    if (!frameFitsWorkBlock(frame, workBlock)) return false;

    MT_SSE_FRAME record;
    std::memset(&record, 0, sizeof(record));
    record.frame = grayWords(frame);
    record.workBuffer = workBlock.data.get();
    record.one = 1.0f;
    record.two = 2.0f;
    record.preObjDiameter = 65535.0f;
    record.diameter204 = 65535.0f;
    record.diameter208 = 65535.0f;
    record.diameter212 = 65535.0f;

    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kSseFailed, ErrorText::kSsePrepareFailed);
        return false;
    }
    FloatCore::writeSseFrame(handle, record);
    const auto* h = static_cast<const MT_HANDLE*>(handle);
    if (h->sseCompFlag != 1 || !(FloatCore::calibObjDiameter(h) > std::numeric_limits<float>::epsilon())) return true;

    if (MT_TargetSizeCal(handle) != MT_OK) {
        TAVIX_RAISE_MSG(ErrorCode::kSseFailed, ErrorText::kSsePrepareFailed);
        return false;
    }
    if (h->livBodyFlag != 1) return true;

    // Live-body mode: the factor of the region under the record's point.
    float factor = 0.0f;
    if (MT_SSECompParamCal(handle, 0, &factor) != MT_OK) {
        TAVIX_RAISE_MSG(ErrorCode::kSseFailed, ErrorText::kSsePrepareFailed);
        return false;
    }
    FloatCore::writeFactor(handle, 0, factor);
    std::memcpy(&record, &h->sseFrame, sizeof(record));
    if (h->debugLevel <= 2) {
        std::printf("MT_SetConfig MT_LIVBODY_ENABLED : preObjDiameter = %.2f\n",
                    static_cast<double>(record.preObjDiameter));
    }
    return true;
}

}  // namespace

namespace V1 {
bool SSECompensate::init(const TempInitParameters& parameters, const mResolution& resolution, void* handle)
{
    return initState<FloatCore>(workBlock, parameters, resolution, handle, false);
}
bool SSECompensate::prepare(const RawDataInfo& frame, void* handle) { return prepareFloat(workBlock, frame, handle); }
}  // namespace V1

namespace V2 {
bool SSECompensate::init(const TempInitParameters& parameters, const mResolution& resolution, void* handle)
{
    return initState<FloatCore>(workBlock, parameters, resolution, handle, true);
}
bool SSECompensate::prepare(const RawDataInfo& frame, void* handle) { return prepareFloat(workBlock, frame, handle); }
}  // namespace V2

namespace V3 {
// The fixed-point core refuses key 55, so this always fails.
bool SSECompensate::init(const TempInitParameters& parameters, const mResolution& resolution, void* handle)
{
    return initState<FixedCore>(workBlock, parameters, resolution, handle, false);
}

bool SSECompensate::prepare(const RawDataInfo& frame, void* /*handle*/)
{
    if (!frameFitsWorkBlock(frame, workBlock)) return false;
    TAVIX_RAISE_MSG(ErrorCode::kSseFailed, ErrorText::kSsePrepareFailed);
    return false;
}
}  // namespace V3

}  // namespace TavixSDK
