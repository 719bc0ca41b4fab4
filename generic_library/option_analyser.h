// Option_Analyser: a small reusable command-line analyser with short options (clusterable, "-gt NAME")
// and long options ("--host NAME"), each handled by a descriptor that writes one typed target.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "generic_library/ref_count_ptr.h"

// Options are registered first, then analyze() is called once; the registered targets receive the
// values and arguments() the remaining words. Nearly every member is virtual, so a subclass can
// replace check(), usage() or the registration itself.
class Option_Analyser {
public:
    // Handles one option: gets every word after the option and returns how many it consumed (-1: error).
    class Option_Descripter {
    public:
        virtual ~Option_Descripter() = default;
        // The base version consumes nothing and reports success.
        virtual int analyze(const std::vector<std::string>& rest);
    };

    // Sets its target to true; consumes no word.
    class Flag_On_Option_Descripter : public Option_Descripter {
    public:
        explicit Flag_On_Option_Descripter(bool* target) : target_(target) {}
        int analyze(const std::vector<std::string>& rest) override;

    private:
        // Not owned: the bool must still exist when analyze() runs; null makes the option accepted
        // and without effect.
        bool* target_;
    };

    // Sets its target to false; consumes no word.
    class Flag_Off_Option_Descripter : public Option_Descripter {
    public:
        explicit Flag_Off_Option_Descripter(bool* target) : target_(target) {}
        int analyze(const std::vector<std::string>& rest) override;

    private:
        bool* target_;
    };

    // Inverts its target; consumes no word.
    class Flag_Toggle_Option_Descripter : public Option_Descripter {
    public:
        explicit Flag_Toggle_Option_Descripter(bool* target) : target_(target) {}
        int analyze(const std::vector<std::string>& rest) override;

    private:
        bool* target_;
    };

    // Reads the next word as a base-10 int into its target.
    class Integer_Option_Descripter : public Option_Descripter {
    public:
        explicit Integer_Option_Descripter(int* target) : target_(target) {}
        int analyze(const std::vector<std::string>& rest) override;

    private:
        int* target_;
    };

    // Reads the next word as a double into its target.
    class Float_Option_Descripter : public Option_Descripter {
    public:
        explicit Float_Option_Descripter(double* target) : target_(target) {}
        int analyze(const std::vector<std::string>& rest) override;

    private:
        double* target_;
    };

    // Copies the next word into its target.
    class String_Option_Descripter : public Option_Descripter {
    public:
        explicit String_Option_Descripter(std::string* target) : target_(target) {}
        int analyze(const std::vector<std::string>& rest) override;

    private:
        std::string* target_;
    };

    using Descripter_Ptr = ref_count_ptr<Option_Descripter>;

    Option_Analyser() = default;
    Option_Analyser(const Option_Analyser&) = delete;
    Option_Analyser& operator=(const Option_Analyser&) = delete;
    virtual ~Option_Analyser() = default;

    // Returns false, and ok() turns false, on an unknown option, a bad or missing value, or a
    // failed check().
    virtual bool analyze(int argc, char** argv);
    // Words that are not options and were not consumed by one, in command-line order.
    virtual std::vector<std::string>& arguments() { return arguments_; }
    // argv[0] as given, empty when it was null.
    virtual std::string program_name() const { return program_name_; }
    virtual void usage(std::ostream& out) const;
    // Hook for subclasses, run after all words are processed; false fails the analysis.
    virtual bool check() const { return true; }
    virtual bool ok() const { return ok_; }

    // Registers under a one-letter name, looked up inside words beginning with '-'.
    virtual void add_option(char short_name, const Descripter_Ptr& d);
    // Registers under an exact word such as "--host".
    virtual void add_option(const std::string& long_name, const Descripter_Ptr& d);
    // One shared descriptor under both names.
    virtual void add_option(char short_name, const std::string& long_name, const Descripter_Ptr& d);

    // The typed helpers wrap a new descriptor around the target and register it; targets are
    // written during analyze() in command-line order, so a later occurrence overwrites an earlier
    // one.
    virtual void add_flag_on_option(char s, bool* target);
    virtual void add_flag_on_option(const std::string& l, bool* target);
    virtual void add_flag_on_option(char s, const std::string& l, bool* target);
    virtual void add_flag_off_option(char s, bool* target);
    virtual void add_flag_off_option(const std::string& l, bool* target);
    virtual void add_flag_off_option(char s, const std::string& l, bool* target);
    virtual void add_flag_toggle_option(char s, bool* target);
    virtual void add_flag_toggle_option(const std::string& l, bool* target);
    virtual void add_flag_toggle_option(char s, const std::string& l, bool* target);
    virtual void add_integer_option(char s, int* target);
    virtual void add_integer_option(const std::string& l, int* target);
    virtual void add_integer_option(char s, const std::string& l, int* target);
    virtual void add_float_option(char s, double* target);
    virtual void add_float_option(const std::string& l, double* target);
    virtual void add_float_option(char s, const std::string& l, double* target);
    virtual void add_string_option(char s, std::string* target);
    virtual void add_string_option(const std::string& l, std::string* target);
    virtual void add_string_option(char s, const std::string& l, std::string* target);

    // Whole-word base-10 integer reading shared by the number descriptors: false when characters are
    // left over or the value does not fit strictly inside the 32-bit range.
    static bool read_whole_integer(const std::string& word, int* value);

private:
    // Marks the analyser failed and returns false, for use as a return value.
    bool fail();

    // Keyed by the option letter.
    std::map<char, Descripter_Ptr> short_options_;
    // Keyed by the complete command-line word.
    std::map<std::string, Descripter_Ptr> long_options_;
    std::string program_name_;
    std::vector<std::string> arguments_;
    // Starts true; only fail() changes it.
    bool ok_ = true;
};
