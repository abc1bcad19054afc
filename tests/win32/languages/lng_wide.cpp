// Language 7: CtiOznamIDW, wide texts.
#include <cstdint>

extern "C" __declspec(dllexport) const wchar_t* __stdcall CtiOznamIDW(uint32_t number) {
    switch (number) {
        case 5000003: return L"\u0421\u043e\u0445\u0440\u0430\u043d\u0438\u0442\u044c \u0438\u0437\u043c\u0435\u043d\u0435\u043d\u0438\u044f ?";
        // Null here and the empty string below are two different ways of having no text; callers
        // meet both.
        case 5000013: return nullptr;
        default: return L"";
    }
}
