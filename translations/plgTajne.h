#pragma once

// The text of a secret (the portal's password) in a buffer of ours: taken at
// its full size once, so it never moves, and wiped when it goes, so no copy
// of ours stays behind in freed memory.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/plgError.h"

namespace plg {

class TplgTajne {
public:
    explicit TplgTajne(size_t capacity = 0) {
        // Past the string's own small buffer, which a move would copy and leave behind.
        text_.reserve(capacity < 32 ? 32 : capacity);
    }
    explicit TplgTajne(std::string_view text) : TplgTajne(text.size()) { text_.append(text); }
    ~TplgTajne() { Vymaz(text_); }
    TplgTajne(const TplgTajne&) = delete;
    TplgTajne& operator=(const TplgTajne&) = delete;

    void Append(std::string_view text) {
        if (text_.size() + text.size() > text_.capacity()) throw Error("Tajný text se nevešel do své paměti.");
        text_.append(text);
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }
    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }

    // Overwrites the whole buffer of the string, then empties it.
    static void Vymaz(std::string& s) {
        volatile char* p = s.data();
        for (size_t i = 0; i < s.capacity(); ++i) p[i] = '\0';
        s.clear();
    }

private:
    std::string text_;
};

}  // namespace plg
