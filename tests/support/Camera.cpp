/*
 * Fills a CalibBuilder through describe() and either returns the bytes or passes them to the
 * header's install functions.
 */
#include "tests/support/Camera.h"

#include "tests/support/CalibBuilder.h"

namespace tavix_test {
namespace camera {

std::vector<uint8_t> floatBlock(Model model)
{
    CalibBuilder b = CalibBuilder::floatLayout(kFloatVersion);
    describe(b, true, model);
    return b.bytes();
}

std::vector<uint8_t> integerBlock()
{
    CalibBuilder b = CalibBuilder::integerLayout(kIntegerVersion);
    // No model is passed, since describe() reads it only for the float layout.
    describe(b, false);
    return b.bytes();
}

int32_t setUpFloat(void* handle, uint32_t range, Model model)
{
    // The temporary vector lives until installFloat returns, so its data pointer stays valid
    // throughout.
    return installFloat(handle, floatBlock(model).data(), range);
}

int32_t setUpFixed(void* handle, uint32_t range) { return installFixed(handle, integerBlock().data(), range); }

}  // namespace camera
}  // namespace tavix_test
