// Fuzz target: the S-expression reader on any bytes. The first byte chooses where a copy of the
// reader is taken; the copy and the original, fed the same rest, must end with the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "soccer_basic_lib/s_expression.h"

namespace {
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The tree's shape rules: only lists and the top level have children, atoms are never empty.
void check_tree(const S_Expression& e, std::size_t depth)
{
    check(depth <= S_Expression_Reader::max_depth + 2);
    if (e.kind == S_Expression::Atom) {
        check(!e.text.empty() && e.children.empty());
        return;
    }
    check(e.text.empty());
    for (const S_Expression& c : e.children) {
        check(c.kind == S_Expression::List || c.kind == S_Expression::Atom);
        check_tree(c, depth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = size > 1 ? data[0] % (size - 1 + 1) : 0;
    S_Expression_Reader whole;
    whole.feed(text.substr(0, split));
    S_Expression_Reader copy = whole;
    const std::string rest = text.substr(split);
    const bool a = whole.feed(rest);
    const bool b = copy.feed(rest);
    check(a == b);
    const S_Expression r = whole.result();
    check(r == copy.result());
    check(r.kind == S_Expression::Top_Level || r.kind == S_Expression::Failed);
    check_tree(r, 0);
    if (r.kind == S_Expression::Failed) {
        check(!whole.feed('a'));
    }
    return 0;
}
