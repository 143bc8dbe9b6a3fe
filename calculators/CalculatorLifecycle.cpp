#define TAVIX_LOG_SOURCE "Calculators.cpp"
// Construction, copies and destruction of the three calculators, and their
// size-of-source-effect set-up. Construction reports nothing to its caller:
// the adapters have recorded and logged whatever failed.

#include "calculators/Calculators.h"

namespace TavixSDK {

template <class Traits>
TempCalculator<Traits>::TempCalculator(const TempInitParameters& parameters, const mResolution& resolution)
    : ITempCalculator(parameters, resolution), entity(std::make_shared<Entity>())
{
    construct(resolution, nullptr);
}

template <class Traits>
TempCalculator<Traits>::TempCalculator(const TempInitParameters& parameters, const RawDataInfo& frame)
    : ITempCalculator(parameters, frame.resolution), entity(std::make_shared<Entity>())
{
    construct(frame.resolution, &frame);
}

// A handle that could not be created or configured takes no frame. One
// whose calibration block was refused has nothing to convert grays with:
// the calculator refuses every conversion from then on instead of reporting
// the core's results for a block of zeros.
template <class Traits>
void TempCalculator<Traits>::construct(const mResolution& size, const RawDataInfo* frame)
{
    if (!Traits::createMeasureHandle(entity->memTab, entity->handle, size)) return;
    const CalibrationSetup setup = Traits::configureMeasureHandle(initParameters, entity->handle);
    calibrationRefused = setup == CalibrationSetup::CalibrationRefused;
    if (setup != CalibrationSetup::Configured) return;
    initSSECompensate(initParameters, entity, size);
    if (frame != nullptr) TempCalculator::changeSrc(*frame);
}

// The clone call's result is not examined: a failed clone keeps the fresh
// handle in its creation defaults (it has recorded 0x5004).
template <class Traits>
TempCalculator<Traits>::TempCalculator(const TempCalculator& other)
    : ITempCalculator(other), entity(std::make_shared<Entity>())
{
    entity->sseCompensate = other.entity->sseCompensate;
    entity->debugTool = other.entity->debugTool;
    Traits::cloneMeasureHandle(entity->memTab, entity->handle, other.entity->handle, resolution);
}

// Releasing the entity ends the handle with its memory when this was the
// entity's last holder.
template <class Traits>
TempCalculator<Traits>::~TempCalculator()
{
}

template <class Traits>
ITempCalculator* TempCalculator<Traits>::clone() const
{
    return new TempCalculator(*this);
}

template <class Traits>
void TempCalculator<Traits>::initSSECompensate(const TempInitParameters& parameters, std::shared_ptr<Entity> target,
                                               const mResolution& size)
{
    if (parameters.sseEnabled == 0 || !target) return;
    target->sseCompensate = std::make_shared<Sse>();
    if (!target->sseCompensate->init(parameters, size, target->handle)) target->sseCompensate.reset();
}

// The result is the caller's to ignore: a failed preparation has recorded
// and logged its own code and the frame is stored all the same.
template <class Traits>
void TempCalculator<Traits>::prepareSSECompensate(std::shared_ptr<Entity> target, const RawDataInfo& frame)
{
    if (target && target->sseCompensate) target->sseCompensate->prepare(frame, target->handle);
}

#define TAVIX_INSTANTIATE_LIFECYCLE(T)                                                                    \
    template TempCalculator<T>::TempCalculator(const TempInitParameters&, const mResolution&);           \
    template TempCalculator<T>::TempCalculator(const TempInitParameters&, const RawDataInfo&);           \
    template TempCalculator<T>::TempCalculator(const TempCalculator<T>&);                                \
    template TempCalculator<T>::~TempCalculator();                                                       \
    template void TempCalculator<T>::construct(const mResolution&, const RawDataInfo*);                  \
    template ITempCalculator* TempCalculator<T>::clone() const;                                          \
    template void TempCalculator<T>::initSSECompensate(const TempInitParameters&,                        \
                                                       std::shared_ptr<TempCalculator<T>::Entity>,       \
                                                       const mResolution&);                              \
    template void TempCalculator<T>::prepareSSECompensate(std::shared_ptr<TempCalculator<T>::Entity>,    \
                                                          const RawDataInfo&);
TAVIX_FOR_EACH_CALCULATOR(TAVIX_INSTANTIATE_LIFECYCLE)
#undef TAVIX_INSTANTIATE_LIFECYCLE

}  // namespace TavixSDK
