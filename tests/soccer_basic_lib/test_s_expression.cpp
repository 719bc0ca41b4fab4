// The S-expression reader: trees built from texts, failure on a parenthesis too many, deep input.
#include "soccer_basic_lib/s_expression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using E = S_Expression;

// Wraps the children in a Top_Level node, the root kind that result() returns, so each expected
// tree can be written as nested E::list and E::atom calls.
E top(std::vector<E> children)
{
    E t;
    t.kind = E::Top_Level;
    t.children = std::move(children);
    return t;
}

// A fresh reader fed the whole text at once; the other tests feed piece by piece to check that
// state carries across calls.
E read(const std::string& text)
{
    S_Expression_Reader r;
    r.feed(text);
    return r.result();
}

TEST(SExpressionReader, BuildsTrees)
{
    struct Case {
        std::string text;
        E expected;
    };
    // A list built with false was never closed: "(a b" still yields a tree with its list left
    // open, so a missing ")" does not fail the reader.
    const Case cases[] = {
        {"", top({})},
        {"(error illegal_command_form)",
         top({E::list({E::atom("error"), E::atom("illegal_command_form")})})},
        {" ( ok\tlook\n12 ) ", top({E::list({E::atom("ok"), E::atom("look"), E::atom("12")})})},
        {"(a(b c)d)", top({E::list({E::atom("a"), E::list({E::atom("b"), E::atom("c")}), E::atom("d")})})},
        {"(a)(b) c", top({E::list({E::atom("a")}), E::list({E::atom("b")}), E::atom("c")})},
        {"((f c t)", top({E::list({E::list({E::atom("f"), E::atom("c"), E::atom("t")})}, false)})},
        {"(a b", top({E::list({E::atom("a"), E::atom("b")}, false)})},
        {"()", top({E::list({})})},
        {"x(y)", top({E::atom("x"), E::list({E::atom("y")})})},
        // Only space, tab and newline separate: other bytes belong to the atom.
        {std::string("(a\rb\0c)", 7), top({E::list({E::atom(std::string("a\rb\0c", 5))})})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.text), c.expected) << '[' << c.text << ']';
    }
}

TEST(SExpressionReader, ParenthesisTooManyFailsForGood)
{
    // The last character of each text is the ")" with no "(" to close. Feeding everything before
    // it must leave the reader sound, so the failure is tied to that one character.
    for (const std::string text : {")", "(a))", "a)", "() )"}) {
        S_Expression_Reader r;
        r.feed(text.substr(0, text.size() - 1));
        EXPECT_FALSE(r.failed()) << text;
        EXPECT_FALSE(r.feed(text.back())) << text;
        EXPECT_TRUE(r.failed()) << text;
        EXPECT_EQ(r.result().kind, E::Failed) << text;
        // Every later character is refused.
        for (const char c : std::string("(a b) \n")) {
            EXPECT_FALSE(r.feed(c)) << text;
        }
    }
}

TEST(SExpressionReader, FeedReportsTheLastCharacter)
{
    S_Expression_Reader r;
    EXPECT_TRUE(r.feed(std::string()));
    EXPECT_TRUE(r.feed("(a b)"));
    // The result is that of the last character fed: the leading ")" fails the reader, so the " "
    // and "x" after it are refused too.
    EXPECT_FALSE(r.feed(") x"));  // the ")" fails, and so every later character
}

TEST(SExpressionReader, CopiesAndMovesKeepReading)
{
    S_Expression_Reader a;
    a.feed("(x (y z");
    // The copy must own its open lists. The two readers then close different trees, and a's tree
    // must not gain b's "w".
    S_Expression_Reader b = a;  // b must continue inside its own tree, not a's
    b.feed(" w))");
    a.feed("))");
    EXPECT_EQ(a.result(), top({E::list({E::atom("x"), E::list({E::atom("y"), E::atom("z")})})}));
    EXPECT_EQ(b.result(),
              top({E::list({E::atom("x"), E::list({E::atom("y"), E::atom("z"), E::atom("w")})})}));
    S_Expression_Reader c = std::move(b);
    c.feed("(q)");
    EXPECT_EQ(c.result().children.size(), 2u);
    S_Expression_Reader d;
    d.feed("(open");
    // Assignment replaces d's open "(open" with c's state. c has no list left open after "(q)", so
    // the ")" is one too many for d, while c itself is untouched.
    d = c;
    d.feed(")");
    EXPECT_TRUE(d.failed());
    EXPECT_FALSE(c.failed());
}

TEST(SExpressionReader, DeepNestingFailsInsteadOfOverflowing)
{
    S_Expression_Reader r;
    // 100000 opening parentheses is far past max_depth; the reader must report failure rather than
    // nest that deep.
    const std::string deep(100000, '(');
    EXPECT_FALSE(r.feed(deep));
    EXPECT_TRUE(r.failed());
    S_Expression_Reader ok;
    const std::size_t depth = S_Expression_Reader::max_depth;
    // Exactly max_depth levels, closed again, are accepted, so the limit is inclusive.
    EXPECT_TRUE(ok.feed(std::string(depth, '(') + "a" + std::string(depth, ')')));
    EXPECT_FALSE(ok.failed());
    // Copying a tree at the deepest allowed depth must also work.
    const S_Expression copy = ok.result();
    EXPECT_EQ(copy.children.size(), 1u);
}

TEST(SExpressionOrder, IsAStrictOrder)
{
    const E a = read("(flag c)");
    const E b = read("(flag c t)");
    const E c = read("(g l)");
    EXPECT_TRUE(a < b || b < a);
    EXPECT_FALSE(a < a);
    EXPECT_NE(a, b);
    // A doubled space between atoms gives the same tree, so equality compares structure and not
    // the text.
    EXPECT_EQ(read("(flag  c)"), a);
    EXPECT_TRUE((a < b) != (b < a));
    EXPECT_TRUE(!(a < c) || !(c < a));
}

}  // namespace
