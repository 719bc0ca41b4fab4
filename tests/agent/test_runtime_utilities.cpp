// The runtime's small utilities: wall-clock times, the shared-ownership pointer and the debug stream.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "generic_library/debug_stream.h"
#include "generic_library/ref_count_ptr.h"
#include "generic_library/time_value.h"

namespace {

TEST(TimeValue, ArithmeticBorrowsAndCarries)
{
    const struct {
        Time_Value a, b;
        Time_Value difference;  // a - b, normalised
        Time_Value sum;         // a + b, normalised
    } cases[] = {
        {{5, 200000}, {2, 700000}, {2, 500000}, {7, 900000}},
        {{5, 700000}, {2, 700000}, {3, 0}, {8, 400000}},
        {{1, 0}, {1, 1}, {-1, 999999}, {2, 1}},
        {{0, 999999}, {0, 1}, {0, 999998}, {1, 0}},
    };
    for (const auto& c : cases) {
        const Time_Value d = (c.a - c.b).normalized();
        const Time_Value s = (c.a + c.b).normalized();
        EXPECT_EQ(d.sec(), c.difference.sec()) << c.a.sec() << "." << c.a.usec();
        EXPECT_EQ(d.usec(), c.difference.usec()) << c.a.sec() << "." << c.a.usec();
        EXPECT_EQ(s.sec(), c.sum.sec());
        EXPECT_EQ(s.usec(), c.sum.usec());
    }
}

TEST(TimeValue, NormalisingComparisonsAndConversions)
{
    // Unnormalised values compare by what they mean.
    EXPECT_EQ(Time_Value(1, 1500000), Time_Value(2, 500000));
    EXPECT_EQ(Time_Value(2, -1), Time_Value(1, 999999));
    EXPECT_LT(Time_Value(0, 999999), Time_Value(0, 1000000));
    EXPECT_GT(Time_Value(3, -200000), Time_Value(2, 700000));

    Time_Value t(10, 900000);
    t.add_msec(150);
    EXPECT_EQ(t, Time_Value(11, 50000));
    t.sub_usec(50001);
    EXPECT_EQ(t, Time_Value(10, 999999));
    t.add_sec(-10);
    EXPECT_EQ(t.normalized().total_usec(), 999999);
    EXPECT_EQ(t.normalized().total_msec(), 999);  // truncated
    EXPECT_DOUBLE_EQ(Time_Value(2, 500000).msec_double(), 2500.0);
}

// A wall-clock time of today counts about 1.7e15 microseconds: the totals must not wrap, whatever
// the arithmetic passes through (a difference to the zero time, milliseconds added in bulk).
TEST(TimeValue, WallClockTotalsDoNotWrap)
{
    const Time_Value today(1765500000, 123456);
    EXPECT_EQ(today.total_usec(), 1765500000123456LL);
    EXPECT_EQ(today.total_msec(), 1765500000123LL);
    EXPECT_EQ((today - Time_Value()).total_msec(), 1765500000123LL);
    EXPECT_EQ((Time_Value() - today).normalized().total_usec(), -1765500000123456LL);

    Time_Value t(0, 0);
    t.add_msec(2000000000);  // 2e9 ms: 2e12 µs in between
    EXPECT_EQ(t, Time_Value(2000000, 0));
    // Beyond the 32-bit seconds, a sum stops at the largest time instead of turning negative.
    EXPECT_GT(Time_Value(2147483647, 0) + Time_Value(1, 0), Time_Value(2147483646, 0));
}

struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

// Out of line, so that the compiler's use-after-free analysis of the inlined releases (which
// cannot see that the count outlives them) is not triggered by the test's own reads.
[[gnu::noinline]] long owners(const ref_count_ptr<Counted>& p)
{
    return p.use_count();
}

TEST(RefCountPtr, CountIsMadeOnTheFirstCopyAndTheLastOwnerDeletes)
{
    {
        ref_count_ptr<Counted> a(new Counted);
        EXPECT_EQ(owners(a), 1);  // no count yet
        ref_count_ptr<Counted> b(a);
        EXPECT_EQ(owners(a), 2);  // the source shares the new count
        EXPECT_EQ(owners(b), 2);
        {
            ref_count_ptr<Counted> c = b;
            EXPECT_EQ(owners(a), 3);
        }
        EXPECT_EQ(owners(a), 2);
        a = nullptr;
        EXPECT_EQ(owners(b), 1);
        EXPECT_EQ(Counted::alive, 1);
        b.reset(new Counted);  // the first object's last owner lets go
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(DebugStream, SilentUntilAttached)
{
    Debug_Stream::debugstream s;
    EXPECT_FALSE(s.on());
    EXPECT_FALSE(s.good());  // writers test this and skip their work
    s << "dropped";
    EXPECT_EQ(s.printf("%d", 42), 0);

    std::ostringstream sink;
    s.attach(sink.rdbuf());
    EXPECT_TRUE(s.on());
    EXPECT_TRUE(s.good());
    s << "thinking time = " << 63 << "\n";
    EXPECT_EQ(sink.str(), "thinking time = 63\n");

    s.attach_null();
    EXPECT_FALSE(s.good());
    s << "dropped again";
    EXPECT_EQ(sink.str(), "thinking time = 63\n");
}

}  // namespace
