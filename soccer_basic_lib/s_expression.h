// S_Expression and S_Expression_Reader: a small reader of parenthesised texts, fed one character at
// a time, for the server messages that have no parser of their own and for the landmark names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One node of the tree the reader builds.
struct S_Expression {
    enum Kind { List = 0, Atom = 1, Top_Level = 2, Failed = 3 };

    int kind = List;
    bool closed = false;                // a list whose closing parenthesis was read
    std::vector<S_Expression> children; // lists and the top level
    std::string text;                   // atoms

    static S_Expression atom(const std::string& text);
    static S_Expression list(std::vector<S_Expression> children, bool closed = true);
};

// Whole-tree comparison (kind, closed, text, then children in order), so that expressions can be
// map keys.
bool operator==(const S_Expression& a, const S_Expression& b);
bool operator!=(const S_Expression& a, const S_Expression& b);
bool operator<(const S_Expression& a, const S_Expression& b);

// Reads characters into a tree: white space (space, tab, newline) separates atoms, "(" opens a
// list, ")" closes it. Several items may follow one another at the top level. A ")" with no list
// to close turns the top level into the failed kind, and from then on every character is refused.
// Nesting deeper than max_depth lists fails the reader the same way, which bounds the tree that any
// input can build (and the recursion that copying or destroying it takes).
class S_Expression_Reader {
public:
    static constexpr std::size_t max_depth = 1000;

    S_Expression_Reader();
    S_Expression_Reader(const S_Expression_Reader& other);
    S_Expression_Reader& operator=(const S_Expression_Reader& other);
    S_Expression_Reader(S_Expression_Reader&& other) noexcept;
    S_Expression_Reader& operator=(S_Expression_Reader&& other) noexcept;
    ~S_Expression_Reader() = default;

    // True when c was accepted.
    bool feed(char c);
    // Feeds every character in turn; the result of the last one (true for an empty text).
    bool feed(const std::string& text);

    // A copy of the top-level node.
    S_Expression result() const { return top_; }
    bool failed() const { return top_.kind == S_Expression::Failed; }

private:
    void fail();
    void open_list(S_Expression& parent);
    void close_list();
    void rebuild_stack(std::size_t depth);

    S_Expression top_;
    // The nodes still open, the top level at the bottom. Each open node is the last child of the
    // one below it, so the stack can be rebuilt from its depth after a copy or a move.
    std::vector<S_Expression*> open_;
};
