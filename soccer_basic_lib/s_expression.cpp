// S-expression reader: a state machine over the kind of the innermost open node.
#include "soccer_basic_lib/s_expression.h"

#include <algorithm>
#include <utility>

S_Expression S_Expression::atom(const std::string& text)
{
    S_Expression e;
    e.kind = Atom;
    e.text = text;
    return e;
}

S_Expression S_Expression::list(std::vector<S_Expression> children, bool closed)
{
    S_Expression e;
    e.kind = List;
    e.closed = closed;
    e.children = std::move(children);
    return e;
}

bool operator==(const S_Expression& a, const S_Expression& b)
{
    return a.kind == b.kind && a.closed == b.closed && a.text == b.text && a.children == b.children;
}

bool operator!=(const S_Expression& a, const S_Expression& b)
{
    return !(a == b);
}

// Once kind, closed and text agree, the children are compared in order; a child list that is a
// prefix of the other's sorts first.
bool operator<(const S_Expression& a, const S_Expression& b)
{
    if (a.kind != b.kind) {
        return a.kind < b.kind;
    }
    if (a.closed != b.closed) {
        return a.closed < b.closed;
    }
    if (a.text != b.text) {
        return a.text < b.text;
    }
    const std::size_t n = std::min(a.children.size(), b.children.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a.children[i] < b.children[i]) {
            return true;
        }
        if (b.children[i] < a.children[i]) {
            return false;
        }
    }
    return a.children.size() < b.children.size();
}

namespace {
bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}
}  // namespace

S_Expression_Reader::S_Expression_Reader()
{
    top_.kind = S_Expression::Top_Level;
    // The top level sits at the bottom of the stack and is never popped, because close_list
    // refuses it and fail leaves only it.
    open_.push_back(&top_);
}

S_Expression_Reader::S_Expression_Reader(const S_Expression_Reader& other) : top_(other.top_)
{
    // The other reader's stack points into its own tree, so this stack is rebuilt to the same
    // depth along the last children of the copied tree.
    rebuild_stack(other.open_.size());
}

S_Expression_Reader& S_Expression_Reader::operator=(const S_Expression_Reader& other)
{
    if (this != &other) {
        top_ = other.top_;
        rebuild_stack(other.open_.size());
    }
    return *this;
}

S_Expression_Reader::S_Expression_Reader(S_Expression_Reader&& other) noexcept
    : top_(std::move(other.top_))
{
    rebuild_stack(other.open_.size());
    // The moved-from reader is reset to an empty top level with a one-entry stack, so it can be
    // fed again.
    other.top_ = S_Expression();
    other.top_.kind = S_Expression::Top_Level;
    other.rebuild_stack(1);
}

S_Expression_Reader& S_Expression_Reader::operator=(S_Expression_Reader&& other) noexcept
{
    if (this != &other) {
        const std::size_t depth = other.open_.size();
        top_ = std::move(other.top_);
        rebuild_stack(depth);
        other.top_ = S_Expression();
        other.top_.kind = S_Expression::Top_Level;
        other.rebuild_stack(1);
    }
    return *this;
}

void S_Expression_Reader::rebuild_stack(std::size_t depth)
{
    open_.clear();
    S_Expression* node = &top_;
    open_.push_back(node);
    // The loop stops early when a node has no children, so a depth larger than the tree cannot run
    // past it.
    while (open_.size() < depth && !node->children.empty()) {
        node = &node->children.back();
        open_.push_back(node);
    }
}

void S_Expression_Reader::fail()
{
    top_.kind = S_Expression::Failed;
    // Collapsing the stack to the top level makes every later feed land on the Failed case.
    open_.assign(1, &top_);
}

void S_Expression_Reader::open_list(S_Expression& parent)
{
    // The stack counts the top level, so 1000 nested lists can be open and opening a 1001st fails.
    if (open_.size() > max_depth) {
        fail();
        return;
    }
    parent.children.emplace_back();
    open_.push_back(&parent.children.back());
}

// Closes the list on top of the stack; one at the top level is a parenthesis too many.
void S_Expression_Reader::close_list()
{
    S_Expression* node = open_.back();
    // A top-level node here means this ")" has no list to close.
    if (node->kind != S_Expression::List) {
        fail();
        return;
    }
    node->closed = true;
    open_.pop_back();
}

bool S_Expression_Reader::feed(char c)
{
    // An open atom is on the stack while its characters are read; the next separator, "(" or ")"
    // pops it first.
    S_Expression* node = open_.back();
    switch (node->kind) {
    case S_Expression::Failed:
        return false;
    case S_Expression::Atom:
        if (is_white(c)) {
            open_.pop_back();
            return true;
        }
        if (c == '(') {
            open_.pop_back();
            // The atom's parent is now on top, and the new list is opened in it.
            open_list(*open_.back());
            return !failed();
        }
        if (c == ')') {
            open_.pop_back();
            close_list();
            return !failed();
        }
        node->text.push_back(c);
        return true;
    default:  // the top level or a list
        if (is_white(c)) {
            return true;
        }
        if (c == '(') {
            open_list(*node);
            return !failed();
        }
        if (c == ')') {
            close_list();
            return !failed();
        }
        // Any other character starts an atom. Only ancestors and this new last child are on the
        // stack, so growing children never moves a node the stack points to.
        node->children.push_back(S_Expression::atom(std::string(1, c)));
        open_.push_back(&node->children.back());
        return true;
    }
}

bool S_Expression_Reader::feed(const std::string& text)
{
    bool accepted = true;
    for (const char c : text) {
        // After a failure every remaining character is refused, so a text that fails part-way
        // returns false.
        accepted = feed(c);
    }
    return accepted;
}
