// MTI_SetAdditionalLines: decoding plus the recomputation that a new camera
// state requires (response coefficients, base gray, transmittance).
//
// The entry point is compiled only once the fixed-point base gray and response
// coefficient stages are part of the tree; until then the library leaves the
// symbol undefined rather than linking against routines that do not exist.

#if __has_include("algorithm/fixed/BaseGray.cpp") && __has_include("algorithm/fixed/Response.h") && \
    __has_include("algorithm/fixed/Transmittance.h")

#include "algorithm/fixed/AdditionalLines.h"
#include "algorithm/fixed/BaseGray.h"
#include "algorithm/fixed/Response.h"
#include "algorithm/fixed/Transmittance.h"

extern "C" int32_t MTI_SetAdditionalLines(void* handle, const void* lines)
{
    auto* h = static_cast<MTI_HANDLE*>(handle);
    int32_t rc = mt_fixed::MT_DecodeAdditionalLines(h, lines);
    if (rc != MT_OK) {
        return rc;
    }
    // The base gray is recomputed whatever baseGrayMode holds: it depends on
    // the temperatures just decoded.
    rc = mt_fixed::MT_CalcRealRespnsCoeff(h);
    if (rc != MT_OK) {
        return rc;
    }
    rc = mt_fixed::MT_CalcBaseGray(h);
    if (rc != MT_OK) {
        return rc;
    }
    return mt_fixed::MT_CalcAtmTrsmit(h, &h->envParam);
}

#endif
