// Text_Scanner: the one cursor every text reader of the project uses (the server's messages, the
// parameter messages, the debug record). It reads the way a scanf pattern would (blanks in a
// pattern match any run of blanks, numbers and words skip the blanks before them, words are cut at
// a maximum width), but never past the end of the text and without undefined behaviour on
// overflowing numbers: an integer at or beyond the 32-bit limits, or a real that is infinite,
// simply does not read.
#pragma once

#include <climits>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "soccer_basic_lib/read_number.h"

class Text_Scanner {
public:
    explicit Text_Scanner(std::string_view text, std::size_t start = 0)
        : text_(text), pos_(start < text.size() ? start : text.size())
    {
    }

    std::size_t position() const { return pos_; }
    bool at_end() const { return pos_ == text_.size(); }
    // The next character; only meaningful when not at_end().
    char peek() const { return text_[pos_]; }
    std::string_view rest() const { return text_.substr(pos_); }

    // Exactly one c, no blanks skipped.
    bool skip(char c)
    {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void skip_blanks()
    {
        while (pos_ < text_.size() && Number_Scan::is_blank(text_[pos_])) {
            ++pos_;
        }
    }

    // Matches a fixed part of a pattern: a blank matches any run of blanks (also none), every other
    // character itself. On a mismatch the cursor stays where the mismatch was found.
    bool expect(std::string_view pattern)
    {
        for (const char c : pattern) {
            if (Number_Scan::is_blank(c)) {
                skip_blanks();
            } else if (pos_ < text_.size() && text_[pos_] == c) {
                ++pos_;
            } else {
                return false;
            }
        }
        return true;
    }

    // %c: any one character, blanks included.
    bool read_char(char& c)
    {
        if (pos_ >= text_.size()) {
            return false;
        }
        c = text_[pos_++];
        return true;
    }

    // %d (and %ld for the cycle, which must fit an int as well).
    bool read_int(int& value)
    {
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        int v = 0;
        const char* after = Number_Scan::integer(begin, end, v);
        if (after == begin || v == INT_MIN || v == INT_MAX) {
            return false;
        }
        pos_ += static_cast<std::size_t>(after - begin);
        value = v;
        return true;
    }

    // A decimal integer anywhere in the 32-bit range, the limits included; one beyond it does not
    // read.
    bool read_int32(int& value)
    {
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        int v = 0;
        bool overflow = false;
        const char* after = Number_Scan::integer(begin, end, v, &overflow);
        if (after == begin || overflow) {
            return false;
        }
        pos_ += static_cast<std::size_t>(after - begin);
        value = v;
        return true;
    }

    // %lf: a finite decimal number.
    bool read_real(double& value)
    {
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        double v = 0.0;
        const char* after = Number_Scan::real(begin, end, v);
        if (after == begin || !std::isfinite(v)) {
            return false;
        }
        pos_ += static_cast<std::size_t>(after - begin);
        value = v;
        return true;
    }

    // A decimal number whose conversion neither overflows nor underflows.
    bool read_real_in_range(double& value)
    {
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        double v = 0.0;
        bool out_of_range = false;
        const char* after = Number_Scan::real(begin, end, v, &out_of_range);
        if (after == begin || out_of_range || !std::isfinite(v)) {
            return false;
        }
        pos_ += static_cast<std::size_t>(after - begin);
        value = v;
        return true;
    }

    // Takes at most max_width characters up to (not including) the first one of `stops`, without
    // skipping blanks first; the token may be empty.
    std::string_view read_until(std::size_t max_width, std::string_view stops)
    {
        const auto is_stop = [stops](char c) {
            for (const char s : stops) {
                if (c == s) {
                    return true;
                }
            }
            return false;
        };
        const std::size_t start = pos_;
        const std::size_t limit = text_.size() - pos_ > max_width ? pos_ + max_width : text_.size();
        while (pos_ < limit && !is_stop(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // %Ns: skips blanks, then takes at least one and at most max_width non-blank characters.
    // A longer word is cut; its remainder is what follows.
    bool read_word(std::size_t max_width, std::string_view& word)
    {
        skip_blanks();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && pos_ - start < max_width && !Number_Scan::is_blank(text_[pos_])) {
            ++pos_;
        }
        if (pos_ == start) {
            return false;
        }
        word = text_.substr(start, pos_ - start);
        return true;
    }

    // Moves past the next occurrence of c; false (cursor unchanged) when there is none.
    bool skip_past(char c)
    {
        const std::size_t found = text_.find(c, pos_);
        if (found == std::string_view::npos) {
            return false;
        }
        pos_ = found + 1;
        return true;
    }

    // At an opening parenthesis: moves past the parenthesis that closes it. False (cursor
    // unchanged) when the group is not closed before the end of the text.
    bool skip_group()
    {
        std::size_t depth = 0;
        for (std::size_t i = pos_; i < text_.size(); ++i) {
            if (text_[i] == '(') {
                ++depth;
            } else if (text_[i] == ')' && depth > 0 && --depth == 0) {
                pos_ = i + 1;
                return true;
            }
        }
        return false;
    }

private:
    std::string_view text_;
    std::size_t pos_;
};
