// TempCalculator's measuring: point lists of the current frame, every
// point's temperature, optionally with the hottest, the coldest and the
// average, and the single-pixel query built on the same body. The loop
// itself is calculators/PointMeasure.h. Included once, by Calculators.cpp.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calculators/Calculators.h"
#include "calculators/MeasureLog.h"
#include "calculators/PointMeasure.h"
#include "calculators/PointsInFrame.h"
#include "calculators/PointRecord.h"
#include "frame/ErrorCodes.h"
#include "frame/LastError.h"
#include "frame/Limits.h"

namespace TavixSDK {

namespace measuring {

// Put into the record's temperature before each call: a call that returns
// without converting (a frame flag of the additional lines) leaves it there.
constexpr float kUnconvertedFloat = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kUnconvertedFixed = std::numeric_limits<int32_t>::min();

}  // namespace measuring

template <class Traits>
bool TempCalculator<Traits>::fillTemperatureEntry(measuring::MeasuringCall<Traits>& call, uint32_t gray,
                                                  TableEntry& entry)
{
    call.record.gray = gray;
    if constexpr (Core::kFixed) {
        measuring::setFixedInputs(call.record, call.expert);
        call.record.temperature = measuring::kUnconvertedFixed;
        call.lastResult = Traits::process(call.handle, 0, &call.record);
        if (call.lastResult == MT_OK && call.record.temperature != measuring::kUnconvertedFixed) {
            entry = measuring::fixedEntry(call.record.temperature);
            return true;
        }
    } else {
        call.record.temperature = measuring::kUnconvertedFloat;
        call.lastResult = Traits::process(call.handle, 0, &call.record);
        if (call.lastResult == MT_OK && !std::isnan(call.record.temperature)) {
            entry = call.record.temperature;
            return true;
        }
    }
    // Not converted: the pixel reads the not-yet-computed value, which no
    // measurement can give.
    entry = Traits::Table::kNew;
    return false;
}

template <class Traits>
bool TempCalculator<Traits>::measurePoints(const measuring::MeasureRequest& request)
{
    using namespace measuring;
    if (refuseUncalibrated()) return false;
    void* const handle = libraryHandle();
    if (handle == nullptr) {
        TAVIX_RAISE_MSG(ErrorCode::kLibNotInitialized, ErrorText::kLibNotInitialized);
        return false;
    }
    const uint8_t* const grays = rawData.data.data.get();
    if constexpr (Traits::kChecksFrameBeforePoints) {
        if (grays == nullptr) {
            TAVIX_RAISE_MSG(ErrorCode::kRawInvalid, ErrorText::kRawEmpty);
            return false;
        }
    }
    if (request.count == 0) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputPointsEmpty);
        return false;
    }
    if (grays == nullptr || rawData.resolution.width == 0) {
        TAVIX_RAISE_MSG(ErrorCode::kRawInvalid, ErrorText::kRawEmpty);
        return false;
    }
    // Refused before anything is converted, so that nothing reads past the
    // frame, the factor map or the table.
    if (!pointsInFrame(rawData, request.points, request.count)) {
        TAVIX_RAISE_MSG(ErrorCode::kInvalidParameter, ErrorText::kInputPosOutside);
        return false;
    }

    MeasuringCall<Traits> call;
    call.handle = handle;
    call.expert = expertParameters;
    call.record = pointRecord<Core>(expertParameters);

    // An installed table of any other size than 16384 entries is never
    // indexed; the call then works on a table of its own.
    const bool installed = tempTable.data != nullptr && tempTable.size == limits::kTableBytes;
    SharedBlock fresh;
    uint8_t* tableBytes = nullptr;
    if (installed) {
        tableBytes = tempTable.data.get();
    } else if (request.single == nullptr) {
        fresh = TempCalculator::createTemperatureTable();
        tableBytes = fresh.data.get();
    }

    // The per-thread tables come into being on a thread's first call; taken
    // before the output is touched, so that running out of memory leaves it
    // as it was.
    ScratchTable<TableEntry>* const scratch =
        tableBytes == nullptr ? &ScratchTable<TableEntry>::forThisThread() : nullptr;
    GrayValues* const values = request.count >= kFewPoints ? &GrayValues::forThisThread() : nullptr;

    const size_t n = request.count;
    // An array that already holds exactly one entry per point is written in
    // place; any other is replaced by one with room for exactly the points
    // (and no spare capacity), to which the results are appended in chunks:
    // sizing it first would write every entry twice.
    bool inPlace = request.out == nullptr;
    if (request.out != nullptr) {
        std::vector<MeasurementPoint>& list = *request.out;
        inPlace = list.size() == n && list.capacity() == n;
        if (!inPlace) {
            std::vector<MeasurementPoint> exact;
            exact.reserve(n);
            list.swap(exact);
        }
    }
    MeasureSpecialPoints* const special = request.special;
    if (special != nullptr) {
        special->minPoint = MeasurementPoint{{0, 0}, std::numeric_limits<int32_t>::max()};
        special->minGray = 0xFFFF;
        special->maxPoint = MeasurementPoint{{0, 0}, std::numeric_limits<int32_t>::min()};
        special->maxGray = 0;
    }

    LoopChoices choices{};
    choices.truncated = floatProcess == FloatProcessTruncated;
    choices.correction = Correction::None;
    choices.stats = special != nullptr;
    // A whole table's worth of grays is settled up front for a list that
    // long; an installed table may hold them already, a fresh one holds none.
    choices.settleAll = installed && n >= limits::kTableEntries;

    Extremes ext;
    LoopArgs<Traits, BlockTable<Traits>> args{};
    args.call = &call;
    args.table = BlockTable<Traits>{tableBytes};
    args.values = values;
    args.grays = grays;
    args.width = rawData.resolution.width;
    args.points = request.points;
    args.extremes = &ext;
    if constexpr (Traits::kPerPixelSse) {
        const MT_HANDLE* const h = static_cast<const MT_HANDLE*>(handle);
        if (initParameters.sseEnabled != 0 && h->fsMap != nullptr &&
            FloatCore::calibObjDiameter(h) > std::numeric_limits<float>::epsilon()) {
            // The factor map has the handle's frame size; any other frame
            // takes 1.0 everywhere.
            const bool mapFits =
                rawData.resolution.width == h->createWidth && rawData.resolution.height == h->createHeight;
            choices.correction = mapFits ? Correction::Map : Correction::Flat;
            args.factorMap = h->fsMap;
            args.ambient = h->envParam.atmTemp;
        }
    }

    const SettledForThisCall settled(values);
    if (scratch != nullptr) {
        // The single-pixel query without an installed table.
        scratch->begin();
        runLoop(choices, args.withTable(ScratchView<Traits>{scratch}), [&](auto loop) { loop(0, n, request.single); });
    } else if (inPlace) {
        MeasurementPoint* const out = request.out != nullptr ? request.out->data() : request.single;
        runLoop(choices, args, [&](auto loop) { loop(0, n, out); });
    } else {
        MeasurementPoint chunk[kBlock];  // 6 KiB, stays in the first-level cache
        std::vector<MeasurementPoint>& list = *request.out;
        runLoop(choices, args, [&](auto loop) {
            for (size_t first = 0; first < n; first += kBlock) {
                const size_t k = std::min(kBlock, n - first);
                loop(first, k, chunk);
                list.insert(list.end(), chunk, chunk + k);
            }
        });
    }
    const MeasurementPoint* const out = request.out != nullptr ? request.out->data() : request.single;

    if (special != nullptr) {
        if (ext.maxIndex != Extremes::kNone) {
            special->maxPoint = out[ext.maxIndex];
            special->maxGray = static_cast<uint16_t>(ext.maxGray);
        }
        if (ext.minIndex != Extremes::kNone) {
            special->minPoint = out[ext.minIndex];
            special->minGray = static_cast<uint16_t>(ext.minGray);
        }
        special->avgGray = static_cast<uint16_t>(ext.graySum / n);
        // A failed average is logged there and does not fail the call.
        measureAvgTemperature(*special);
    }

    // Only the last library call decides.
    if (call.lastResult != MT_OK) {
        if (Traits::kSpecialLogAppendsStatus && special != nullptr) {
            raiseMeasureFailed(call.lastResult, "," + std::to_string(call.record.status));
        } else {
            raiseMeasureFailed(call.lastResult);
        }
        if (request.out != nullptr) request.out->clear();
        return false;
    }
    if constexpr (Traits::kWarnsOnLastStatus) {
        if (call.record.status != 0) warnNotReliable(call.record.status);
    }
    return true;
}

template <class Traits>
bool TempCalculator<Traits>::measure(std::vector<MeasurementPoint>& out, const PointList& points)
{
    measuring::MeasureRequest request;
    request.points = points.data();
    request.count = points.size();
    request.out = &out;
    return measurePoints(request);
}

template <class Traits>
bool TempCalculator<Traits>::measureWithSpecialPt(std::vector<MeasurementPoint>& out, MeasureSpecialPoints& special,
                                                  const PointList& points)
{
    measuring::MeasureRequest request;
    request.points = points.data();
    request.count = points.size();
    request.out = &out;
    request.special = &special;
    return measurePoints(request);
}

// The list form for one point, without a list or an output array.
template <class Traits>
bool TempCalculator<Traits>::calculate(int32_t& temperature, const Coordinate2D& position)
{
    if constexpr (Traits::kPixelQueryClearsOnFailure) temperature = 0;
    MeasurementPoint result;
    measuring::MeasureRequest request;
    request.points = &position;
    request.count = 1;
    request.single = &result;
    if (!measurePoints(request)) return false;
    temperature = result.temperature;
    return true;
}
}  // namespace TavixSDK
