// Language 2: CtiOznamID, texts in code page 1250.
#include <cstdint>

extern "C" __declspec(dllexport) const char* __stdcall CtiOznamID(uint32_t number) {
    switch (number) {
        case 5000003: return "Zapisa\xE6 zmiany ?";  // ć
        case 5000015: return "Zamkn\xB9\xE6";        // ąć
        case 5000013: return nullptr;                // no text: the plug-in must not crash
        default: return "";
    }
}
