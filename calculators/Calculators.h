#pragma once
// The three calculators: one class template over a traits struct that names
// every difference between them at compile time.
//
//   ReductionismCalculator  algorithm versions 1, 4 and the others  V1  MT_Process
//   DecouplingCalculator    algorithm versions 2, 3                 V2  MT_Process_OL
//   IntegerCalculator       algorithm version 5                     V3  MTI_Process
//
// Each calculator derives directly from ITempCalculator and holds its entity
// (library handle, the handle's memory, the size-of-source-effect state and
// its own DebugTool) through a shared pointer.
//
// The members are defined by role in CalculatorLife.inl (construction,
// copies, frames, camera state, object parameters and queries),
// CalculatorValues.inl (single values and the table) and
// CalculatorMeasuring.inl (point lists), and instantiated once, for the
// three calculators, in Calculators.cpp.

#include <cstdint>
#include <memory>
#include <vector>

#include <TavixSDK/ITempCalculator.h>
#include <TavixSDK/TavixSDKTypes.h>

#include "calculators/Adapters.h"
#include "calculators/CoreVariant.h"
#include "frame/Buffers.h"
#include "frame/DebugTool.h"
#include "frame/Limits.h"

namespace TavixSDK {

// Working state of one measuring call and what a call is asked to measure
// (calculators/MeasuringCall.h).
namespace measuring {
template <class Traits>
struct MeasuringCall;
struct MeasureRequest;
}  // namespace measuring

// ---- entities ----

// Fields in this order; destruction releases the DebugTool share, then the
// size-of-source-effect share, then the memory table (the handle lives in
// block 0 and ends with it).
template <class Sse>
struct CalculatorEntity {
    void* handle = nullptr;
    MemTabOwner memTab;
    std::shared_ptr<Sse> sseCompensate;
    std::shared_ptr<DebugTool> debugTool;
};

struct ReductionismCalculatorEntity : CalculatorEntity<V1::SSECompensate> {};
struct DecouplingCalculatorEntity : CalculatorEntity<V2::SSECompensate> {};
struct IntegerCalculatorEntity : CalculatorEntity<V3::SSECompensate> {};

// ---- the differences ----

// What follows from the core variant alone.
template <class C>
struct VariantChoices {
    using Core = C;
    using Point = typename C::Point;
    using TableEntry = typename C::TableEntry;
    using Table = TableEntryLimits<TableEntry>;  // new-entry value and not-computed threshold

    static constexpr bool kThousandths = !C::kFixed;           // keys in thousandths, else in 1/8192 units
    static constexpr bool kSendsTempParamSecondary = !C::kFixed;  // the fixed core does not know key 62
    static constexpr bool kExpertKeys = !C::kFixed;            // else handed to the core with each point
    static constexpr bool kCreatesDebugTool = !C::kFixed;
    static constexpr bool kPerPixelSse = !C::kFixed;           // per-pixel size-of-source-effect correction
    static constexpr bool kScalesByFloatProcess = !C::kFixed;  // else entries are already 1/8192 degC
    static constexpr bool kChecksFrameBeforePoints = !C::kFixed;  // "Raw is empty." before "Input points is empty."
};

struct ReductionismTraits : VariantChoices<FloatCore> {
    using Entity = ReductionismCalculatorEntity;
    using Sse = V1::SSECompensate;

    static bool createMeasureHandle(MemTabOwner& m, void*& h, const mResolution& r) { return V1::createMeasureHandle(m, h, r); }
    static bool cloneMeasureHandle(MemTabOwner& m, void*& h, const void* s, const mResolution& r)
    {
        return V1::cloneMeasureHandle(m, h, s, r);
    }
    static CalibrationSetup configureMeasureHandle(const TempInitParameters& p, void* h)
    {
        return V1::configureMeasureHandle(p, h);
    }
    static int32_t process(void* h, int32_t mode, Point* point) { return MT_Process(h, mode, point); }

    static constexpr bool kStoresModelFirst = false;           // stored only after every step passed
    static constexpr bool kWritesDecoupling = false;           // baseGray / revise rates into interParam
    static constexpr bool kWarnsOnLastStatus = false;          // Warning when the last status is not 0
    static constexpr bool kSpecialLogAppendsStatus = false;    // ",status" behind "MT code:"
    static constexpr bool kPixelQueryClearsOnFailure = false;  // calculate at a pixel sets 0 first
};

struct DecouplingTraits : VariantChoices<FloatCore> {
    using Entity = DecouplingCalculatorEntity;
    using Sse = V2::SSECompensate;

    static bool createMeasureHandle(MemTabOwner& m, void*& h, const mResolution& r) { return V2::createMeasureHandle(m, h, r); }
    static bool cloneMeasureHandle(MemTabOwner& m, void*& h, const void* s, const mResolution& r)
    {
        return V2::cloneMeasureHandle(m, h, s, r);
    }
    static CalibrationSetup configureMeasureHandle(const TempInitParameters& p, void* h)
    {
        return V2::configureMeasureHandle(p, h);
    }
    static int32_t process(void* h, int32_t mode, Point* point) { return MT_Process_OL(h, mode, point); }

    static constexpr bool kStoresModelFirst = true;
    static constexpr bool kWritesDecoupling = true;
    static constexpr bool kWarnsOnLastStatus = true;
    static constexpr bool kSpecialLogAppendsStatus = true;
    static constexpr bool kPixelQueryClearsOnFailure = true;
};

struct IntegerTraits : VariantChoices<FixedCore> {
    using Entity = IntegerCalculatorEntity;
    using Sse = V3::SSECompensate;

    static bool createMeasureHandle(MemTabOwner& m, void*& h, const mResolution& r) { return V3::createMeasureHandle(m, h, r); }
    static bool cloneMeasureHandle(MemTabOwner& m, void*& h, const void* s, const mResolution& r)
    {
        return V3::cloneMeasureHandle(m, h, s, r);
    }
    static CalibrationSetup configureMeasureHandle(const TempInitParameters& p, void* h)
    {
        return V3::configureMeasureHandle(p, h);
    }
    static int32_t process(void* h, int32_t mode, Point* point) { return MTI_Process(h, mode, point); }

    static constexpr bool kStoresModelFirst = false;
    static constexpr bool kWritesDecoupling = false;
    static constexpr bool kWarnsOnLastStatus = true;
    static constexpr bool kSpecialLogAppendsStatus = false;
    static constexpr bool kPixelQueryClearsOnFailure = true;
};

// ---- the calculator ----

template <class Traits>
class TempCalculator final : public ITempCalculator {
public:
    using Entity = typename Traits::Entity;
    using Sse = typename Traits::Sse;
    using Core = typename Traits::Core;
    using Point = typename Traits::Point;
    using TableEntry = typename Traits::TableEntry;

    TempCalculator(const TempInitParameters& parameters, const mResolution& resolution);
    // Built for the frame's size; stores the frame when handle creation and
    // configuration succeeded.
    TempCalculator(const TempInitParameters& parameters, const RawDataInfo& frame);
    // A fresh entity and handle carrying other's library state; shares other's
    // size-of-source-effect state and DebugTool; no temperature table.
    TempCalculator(const TempCalculator& other);
    TempCalculator& operator=(const TempCalculator&) = delete;
    ~TempCalculator() override;

    // The base's pixel lookup and shared-pointer overloads stay visible.
    using ITempCalculator::gray;
    using ITempCalculator::measure;
    using ITempCalculator::measureWithSpecialPt;

    // Camera state, object parameters, frames.
    bool changeSrc(const RawDataInfo& frame) override;
    bool setModelConfig(const MeasureModelParameters& parameters) override;
    bool setExpertConfig(const MeasureExpertParameters& parameters) override;
    void convertExpertConfig(float out[3], const MeasureExpertParameters& parameters) override;

    // Conversions and measuring.
    SharedBlock createTemperatureTable() override;
    bool calculate(int32_t& temperature, const uint16_t gray) override;
    bool calculate(int32_t& temperature, const Coordinate2D& position) override;
    bool gray(uint16_t& value, const int32_t temperature) override;
    bool measure(std::vector<MeasurementPoint>& out, const PointList& points) override;
    bool measureWithSpecialPt(std::vector<MeasurementPoint>& out, MeasureSpecialPoints& special,
                              const PointList& points) override;

    // Lifecycle and queries.
    ITempCalculator* clone() const override;
    void enableAlgorithmPrint() override;
    void disableAlgorithmPrint() override;
    void setDebugEnabled() override;
    bool calibFileVersion(mVersion& version) override;
    bool getConfig(int32_t& value, const int32_t key) override;

    // Size-of-source-effect set-up at construction and per frame; failures
    // only leave the state out (set-up) or the factor map as it was (frame).
    static void initSSECompensate(const TempInitParameters& parameters, std::shared_ptr<Entity> entity,
                                  const mResolution& resolution);
    static void prepareSSECompensate(std::shared_ptr<Entity> entity, const RawDataInfo& frame);

    // The entity and its handle (null when creation failed), for the
    // library's own code and tests.
    const std::shared_ptr<Entity>& calculatorEntity() const { return entity; }
    void* libraryHandle() const { return entity ? entity->handle : nullptr; }
    FloatProcess floatProcessType() const { return floatProcess; }

    // The table's fill step for one gray value: one library call in mode 0
    // with the call's record; true when the call converted the gray, entry
    // then holds its temperature. Otherwise entry is the new-entry value and
    // must not be stored, so the gray is tried again later.
    static bool fillTemperatureEntry(measuring::MeasuringCall<Traits>& call, uint32_t gray, TableEntry& entry);

private:
    void construct(const mResolution& resolution, const RawDataInfo* frame);
    // The one body of measure, measureWithSpecialPt and calculate at a pixel.
    bool measurePoints(const measuring::MeasureRequest& request);

    std::shared_ptr<Entity> entity;
};

using ReductionismCalculator = TempCalculator<ReductionismTraits>;
using DecouplingCalculator = TempCalculator<DecouplingTraits>;
using IntegerCalculator = TempCalculator<IntegerTraits>;

extern template class TempCalculator<ReductionismTraits>;
extern template class TempCalculator<DecouplingTraits>;
extern template class TempCalculator<IntegerTraits>;

}  // namespace TavixSDK
