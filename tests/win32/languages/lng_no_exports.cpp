// Language 8: a DLL without any of the translation exports.
#include <cstdint>

extern "C" __declspec(dllexport) const char* __stdcall Translate(uint32_t) { return "wrong export"; }
