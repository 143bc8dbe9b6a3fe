#pragma once
// What the stand-in print plug-in saw on its last call on the calling thread.
// Shared by the plug-in and the tests; the tests reach it by looking up
// fakeQuenfoldLastCall in the loaded module.

#include <cstdint>
#include <vector>

struct FakeQuenfoldCall {
    uint8_t request[120] = {};       // the request's bytes as passed
    std::vector<uint8_t> frameData;  // frameDataSize bytes read at frameData
    std::vector<uint8_t> calibData;  // calibDataSize bytes read at calibData
    std::vector<uint8_t> textBuffer; // textBufferSize bytes read at textBuffer, before writing
};

// Commands, read from the start of the text buffer handed in:
//   "write:<text>"  writes <text> and a zero byte, returns 0;
//   "fail:<n>"      writes a partial report without a zero byte, returns n;
//   "fill:<c>"      fills the whole buffer with <c>, no zero byte, returns 0;
//   anything else   leaves the buffer as it is, returns 0.
using FakeQuenfoldLastCallFn = const FakeQuenfoldCall* (*)();
using FakeQuenfoldCallCountFn = uint32_t (*)();
