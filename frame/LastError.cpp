#include "frame/LastError.h"

namespace TavixSDK {

thread_local uint64_t LastError::code = 0;
thread_local std::string LastError::message;

void setLastError(uint64_t code)
{
    LastError::code = code;
    LastError::message.clear();
}

}  // namespace TavixSDK
