// Language 6: TranslateCP, texts in code page 1252 (0xBF and 0xF1 differ
// from code page 1250, so a wrong page shows).
#include <cstdint>

extern "C" __declspec(dllexport) const char* __stdcall TranslateCP(uint32_t number, int32_t* codePage) {
    *codePage = 1252;
    switch (number) {
        case 5000003: return "\xBFGuardar los cambios del a\xF1o ?";
        case 5000013: return nullptr;
        default: return "";
    }
}
