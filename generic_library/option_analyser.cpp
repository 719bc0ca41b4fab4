/*
 * Registers typed option handlers in two maps and walks the command line once: a word equal to a
 * registered long name goes to its handler, any other word beginning with '-' is read as a cluster
 * of one-letter options, and every other word is kept as an argument. Each handler is shown all
 * the words after its option and answers how many it used, which decides where the walk resumes.
 * The first failure marks the analyser as not ok and ends the walk; check() runs only after the
 * last word.
 */
#include "generic_library/option_analyser.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace {
// Copies every word from index first to the end, and is empty when first reaches argc; each option
// call gets its own fresh copy.
std::vector<std::string> words_after(int argc, char** argv, int first)
{
    std::vector<std::string> rest;
    for (int i = first; i < argc; ++i) {
        rest.emplace_back(argv[i]);
    }
    return rest;
}
}  // namespace

// The base handler uses no words and reports success.
int Option_Analyser::Option_Descripter::analyze(const std::vector<std::string>&) { return 0; }

// Flags consume no word; a null target makes the option accepted but without effect.
int Option_Analyser::Flag_On_Option_Descripter::analyze(const std::vector<std::string>&)
{
    if (target_ != nullptr) {
        *target_ = true;
    }
    return 0;
}

int Option_Analyser::Flag_Off_Option_Descripter::analyze(const std::vector<std::string>&)
{
    if (target_ != nullptr) {
        *target_ = false;
    }
    return 0;
}

// Each occurrence flips the target, so giving the option twice leaves it as it was.
int Option_Analyser::Flag_Toggle_Option_Descripter::analyze(const std::vector<std::string>&)
{
    if (target_ != nullptr) {
        *target_ = !*target_;
    }
    return 0;
}

bool Option_Analyser::read_whole_integer(const std::string& word, int* value)
{
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtol sets errno only on failure, so it is cleared first to tell a range error from a
    // leftover value.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // Any character after the digits refuses the word: "12abc" fails where strtol alone would give
    // 12.
    if (*end != '\0' || errno == ERANGE) {
        return false;
    }
    // The two 32-bit limits are what an overflowing conversion yields, so they are refused; so is
    // anything beyond them, which would not fit the int it is stored in.
    if (v <= -2147483648L || v >= 2147483647L) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// Uses exactly one word: -1 when no word follows the option, and with a null target the word is
// consumed unread.
int Option_Analyser::Integer_Option_Descripter::analyze(const std::vector<std::string>& rest)
{
    if (rest.empty()) {
        return -1;
    }
    if (target_ == nullptr) {
        return 1;
    }
    int v = 0;
    if (!read_whole_integer(rest.front(), &v)) {
        std::cerr << "integer number option" << " error [" << rest.front() << "]" << std::endl;
        return -1;
    }
    *target_ = v;
    return 1;
}

// strtod also takes forms such as "1e-3"; only characters left over after the number are refused.
int Option_Analyser::Float_Option_Descripter::analyze(const std::vector<std::string>& rest)
{
    if (rest.empty()) {
        return -1;
    }
    if (target_ == nullptr) {
        return 1;
    }
    const char* begin = rest.front().c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (*end != '\0') {
        std::cerr << "float point number option" << " error [" << rest.front() << "]" << std::endl;
        return -1;
    }
    *target_ = v;
    return 1;
}

// The next word is taken whatever it is, even one beginning with '-'.
int Option_Analyser::String_Option_Descripter::analyze(const std::vector<std::string>& rest)
{
    if (rest.empty()) {
        return -1;
    }
    if (target_ != nullptr) {
        *target_ = rest.front();
    }
    return 1;
}

// Nothing sets ok_ back to true, so once failed, ok() stays false for the analyser's life.
bool Option_Analyser::fail()
{
    ok_ = false;
    return false;
}

// Example, with short flag g and string option t registered: for "prog -gt NAME x", g uses
// nothing, t is shown "NAME x" and uses one word, so i moves past NAME and "x" becomes an
// argument.
bool Option_Analyser::analyze(int argc, char** argv)
{
    if (argc <= 0 || argv == nullptr) {
        return fail();
    }
    // A null argv[0] gives an empty program name.
    program_name_ = argv[0] != nullptr ? argv[0] : "";
    int i = 1;
    while (i < argc) {
        const std::string w = argv[i];
        // Long names are matched against the whole word, dashes included, and before short
        // options, so they are registered as "--host", not "host".
        const auto long_it = long_options_.find(w);
        if (long_it != long_options_.end()) {
            const int n = long_it->second->analyze(words_after(argc, argv, i + 1));
            if (n < 0) {
                return fail();
            }
            i += n + 1;
        } else if (!w.empty() && w[0] == '-') {
            // A lone "-" is refused rather than taken as an empty cluster or as an argument.
            if (w == "-") {
                std::cerr << "Unknown option \"" << w << "\"" << std::endl;
                return fail();
            }
            // A cluster of short options; each may consume words after the cluster in turn.
            for (std::size_t k = 1; k < w.size(); ++k) {
                const char c = w[k];
                const auto short_it = short_options_.find(c);
                if (short_it == short_options_.end()) {
                    std::cerr << "Unknown option \"" << c << "\"" << std::endl;
                    return fail();
                }
                // i has already moved past the words used by earlier letters of the cluster, so
                // this letter is shown only the words after them.
                const int n = short_it->second->analyze(words_after(argc, argv, i + 1));
                if (n < 0) {
                    return fail();
                }
                i += n;
            }
            // Steps over the cluster word itself.
            i += 1;
        } else {
            arguments_.push_back(w);
            i += 1;
        }
    }
    // check() sees the targets after every option has been applied.
    if (!check()) {
        return fail();
    }
    return true;
}

void Option_Analyser::usage(std::ostream&) const {}

// A short name of (char)-1 registers nothing, so it serves as "no short name"; registering the
// same letter again replaces the earlier descriptor.
void Option_Analyser::add_option(char short_name, const Descripter_Ptr& d)
{
    if (short_name == static_cast<char>(-1)) {
        return;
    }
    short_options_[short_name] = d;
}

// An empty long name registers nothing.
void Option_Analyser::add_option(const std::string& long_name, const Descripter_Ptr& d)
{
    if (long_name.empty()) {
        return;
    }
    long_options_[long_name] = d;
}

// Both names share one descriptor object, so either name writes the same target.
void Option_Analyser::add_option(char short_name, const std::string& long_name, const Descripter_Ptr& d)
{
    add_option(short_name, d);
    add_option(long_name, d);
}

// Defines the three registration overloads (short, long, both) of one option kind; each call
// creates a new descriptor bound to the target pointer and hands it to the shared pointer.
#define MIRL_TYPED_OPTION(method, Descripter, Target)                                                        \
    void Option_Analyser::method(char s, Target* t) { add_option(s, Descripter_Ptr(new Descripter(t))); }    \
    void Option_Analyser::method(const std::string& l, Target* t)                                             \
    {                                                                                                         \
        add_option(l, Descripter_Ptr(new Descripter(t)));                                                     \
    }                                                                                                         \
    void Option_Analyser::method(char s, const std::string& l, Target* t)                                     \
    {                                                                                                         \
        add_option(s, l, Descripter_Ptr(new Descripter(t)));                                                  \
    }

MIRL_TYPED_OPTION(add_flag_on_option, Flag_On_Option_Descripter, bool)
MIRL_TYPED_OPTION(add_flag_off_option, Flag_Off_Option_Descripter, bool)
MIRL_TYPED_OPTION(add_flag_toggle_option, Flag_Toggle_Option_Descripter, bool)
MIRL_TYPED_OPTION(add_integer_option, Integer_Option_Descripter, int)
MIRL_TYPED_OPTION(add_float_option, Float_Option_Descripter, double)
MIRL_TYPED_OPTION(add_string_option, String_Option_Descripter, std::string)

#undef MIRL_TYPED_OPTION
