// A stand-in print plug-in, installed beside the staged libTavixSDK.so: it
// answers with the frame size of the request.
#include <cstdio>

#include <TavixSDK/QuenfoldRequest.h>

extern "C" __attribute__((visibility("default"))) int32_t QuenfoldQuery(TavixSDK::QuenfoldRequest* request)
{
    if (request == nullptr || request->textBuffer == nullptr) return -1;
    std::snprintf(request->textBuffer, request->textBufferSize, "quenfold: %u x %u", request->width, request->height);
    return 0;
}
