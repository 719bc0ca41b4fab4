// Command-line analysis of the player: values, failures and their messages, the usage text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "agent/soccer_option_analyser.h"
#include "team/role_index.h"

namespace {

// Outcome of one analyze call: whether it succeeded and everything it wrote to standard error
// meanwhile.
struct Parsed {
    bool ok = false;
    std::string err;
};

// Takes words by value so the strings stay alive and writable while analyze reads the char
// pointers into them. The argument count passed includes the program name.
Parsed analyse(Soccer_Option_Analyser& o, std::vector<std::string> words)
{
    // analyze treats the first word as the program name, which the usage text later prints, so
    // every option list starts after it.
    words.insert(words.begin(), "mirl_player");
    std::vector<char*> argv;
    for (auto& w : words) {
        // Non-const data() gives the writable char* that argv expects. The pointers stay valid
        // because words is not resized after this loop.
        argv.push_back(w.data());
    }
    // Capture starts before analyze so its messages land in p.err instead of the test log. Each
    // capture must be closed by GetCapturedStderr, as the next lines do.
    testing::internal::CaptureStderr();
    Parsed p;
    p.ok = o.analyze(static_cast<int>(argv.size()), argv.data());
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

// Every accessor is checked after an empty command line, so a changed default shows up here first.
TEST(SoccerOptions, DefaultsWithoutArguments)
{
    Soccer_Option_Analyser o;
    ASSERT_TRUE(analyse(o, {}).ok);
    EXPECT_FALSE(o.help());
    EXPECT_EQ(o.server_host(), "localhost");
    EXPECT_EQ(o.server_port(), 6000);
    EXPECT_EQ(o.debug_host(), "localhost");
    EXPECT_EQ(o.debug_port(), 6032);
    EXPECT_FALSE(o.use_debug_server());
    EXPECT_EQ(o.teamname(), "Mirl01");
    EXPECT_FALSE(o.goalie());
    EXPECT_FALSE(o.online_coach());
    EXPECT_FALSE(o.reconnect());
    EXPECT_EQ(o.server_version_major(), 7);
    EXPECT_EQ(o.server_version_minor(), 8);
    EXPECT_EQ(o.role(), "");
    EXPECT_FALSE(o.true_view());
    // Debug output starts suppressed; each -D flips this, as the toggle test below shows.
    EXPECT_TRUE(o.debug_suppressed());
    EXPECT_FALSE(o.ignore_player_types());
}

// "-gt" sets goalie, then t takes the next free word "Blue". "-d" turns the debug server on
// without a host, so the debug host copies the server host. "stray" is no option and is kept in
// arguments().
TEST(SoccerOptions, ValuesFromLongShortAndClusteredOptions)
{
    Soccer_Option_Analyser o;
    ASSERT_TRUE(analyse(o, {"--host", "field.example", "-p", "6100", "-gt", "Blue", "-R", "+MF", "-T", "-c", "-r",
                            "7", "-d", "--debug-port", "7000", "stray"})
                    .ok);
    EXPECT_EQ(o.server_host(), "field.example");
    EXPECT_EQ(o.server_port(), 6100);
    EXPECT_TRUE(o.goalie());
    EXPECT_EQ(o.teamname(), "Blue");
    EXPECT_EQ(o.role(), "+MF");
    EXPECT_TRUE(o.true_view());
    EXPECT_TRUE(o.online_coach());
    EXPECT_TRUE(o.reconnect());
    EXPECT_EQ(o.reconnect_player_number(), 7);
    EXPECT_TRUE(o.use_debug_server());
    EXPECT_EQ(o.debug_host(), "field.example");  // falls back on the server host
    EXPECT_EQ(o.debug_port(), 7000);
    EXPECT_EQ(o.arguments(), std::vector<std::string>{"stray"});
}

// Letters of one cluster take their values from the following words in order: t gets "Red", p gets
// "6200". The debug port then reads 6232, the same offset of 32 as the defaults 6000 and 6032.
TEST(SoccerOptions, ClusterTakesWordsInOrder)
{
    Soccer_Option_Analyser o;
    ASSERT_TRUE(analyse(o, {"-tp", "Red", "6200"}).ok);
    EXPECT_EQ(o.teamname(), "Red");
    EXPECT_EQ(o.server_port(), 6200);
    EXPECT_EQ(o.debug_port(), 6232);
}

// Each pair sets the same value twice, and the last word wins: -f undoes -g,
// --without-debug-server undoes -d, and port 1 becomes 2.
TEST(SoccerOptions, LaterOptionsWin)
{
    Soccer_Option_Analyser o;
    ASSERT_TRUE(analyse(o, {"-g", "-f", "-d", "--without-debug-server", "--server-port", "1", "-p", "2"}).ok);
    EXPECT_FALSE(o.goalie());
    EXPECT_FALSE(o.use_debug_server());
    EXPECT_EQ(o.server_port(), 2);
}

// --ignore-player-types has no short form and takes no value.
TEST(SoccerOptions, IgnorePlayerTypes)
{
    const struct {
        std::vector<std::string> words;
        bool ok;
        bool ignored;
    } cases[] = {
        {{"--ignore-player-types"}, true, true},
        {{"--ignore-player-types", "--ignore-player-types"}, true, true},
        {{"-g", "--ignore-player-types", "-t", "Blue"}, true, true},
        {{"--ignore-player-types=yes"}, false, false},
        {{"--ignore-player-type"}, false, false},
    };
    // A fresh analyser per case keeps switches from one case from leaking into the next.
    for (const auto& c : cases) {
        Soccer_Option_Analyser o;
        EXPECT_EQ(analyse(o, c.words).ok, c.ok) << c.words.front();
        // Values are compared only after a successful analysis; failing cases check just the
        // result.
        if (c.ok) {
            EXPECT_EQ(o.ignore_player_types(), c.ignored) << c.words.front();
        }
    }
}

// --no-defence, likewise a bare switch; off by default.
TEST(SoccerOptions, NoDefence)
{
    const struct {
        std::vector<std::string> words;
        bool ok;
        bool off;
    } cases[] = {
        {{}, true, false},
        {{"--no-defence"}, true, true},
        {{"-R", "DH", "--no-defence", "--ignore-player-types"}, true, true},
        {{"--no-defence=1"}, false, false},
    };
    for (const auto& c : cases) {
        Soccer_Option_Analyser o;
        EXPECT_EQ(analyse(o, c.words).ok, c.ok) << ::testing::PrintToString(c.words);
        if (c.ok) {
            EXPECT_EQ(o.no_defence(), c.off) << ::testing::PrintToString(c.words);
        }
    }
}

// --no-safe-pass and --support, likewise bare switches; off by default, each independent of
// the others.
TEST(SoccerOptions, NoSafePassAndSupport)
{
    // Expected states of all three bare switches, so setting one switch is also checked not to set
    // another.
    const struct {
        std::vector<std::string> words;
        bool ok;
        bool off;
        bool no_defence;
        bool support;
    } cases[] = {
        {{}, true, false, false, false},
        {{"--no-safe-pass"}, true, true, false, false},
        {{"-R", "OH", "--no-safe-pass", "--no-defence"}, true, true, true, false},
        {{"--no-defence"}, true, false, true, false},
        {{"--support"}, true, false, false, true},
        {{"--support", "-R", "MF", "--no-safe-pass"}, true, true, false, true},
        {{"--no-safe-pass=1"}, false, false, false, false},
        {{"--support=1"}, false, false, false, false},
        {{"--no-safe"}, false, false, false, false},
    };
    for (const auto& c : cases) {
        Soccer_Option_Analyser o;
        EXPECT_EQ(analyse(o, c.words).ok, c.ok) << ::testing::PrintToString(c.words);
        if (c.ok) {
            EXPECT_EQ(o.no_safe_pass(), c.off) << ::testing::PrintToString(c.words);
            EXPECT_EQ(o.no_defence(), c.no_defence) << ::testing::PrintToString(c.words);
            EXPECT_EQ(o.support(), c.support) << ::testing::PrintToString(c.words);
        }
    }
}

// Each -D or --debug inverts the suppression. "-DD" counts as two, so with --debug that makes
// three inversions, an odd count, leaving debug on.
TEST(SoccerOptions, DebugSwitchInvertsPerOccurrence)
{
    const struct {
        std::vector<std::string> words;
        bool suppressed;
    } cases[] = {
        {{}, true}, {{"-D"}, false}, {{"-D", "-D"}, true}, {{"-DD", "--debug"}, false},
    };
    for (const auto& c : cases) {
        Soccer_Option_Analyser o;
        ASSERT_TRUE(analyse(o, c.words).ok);
        EXPECT_EQ(o.debug_suppressed(), c.suppressed) << c.words.size() << " switches";
    }
}

TEST(SoccerOptions, ServerVersion)
{
    // Second message line, printed only for words that read as a version but lie outside 4.00 to
    // 7.99.
    const std::string supported = "supported protocol versions: 4.00 to 7.99\n";
    const struct {
        std::string word;
        bool ok;
        // On failure major and minor keep their defaults 7 and 8, so a rejected word never
        // half-sets the version.
        int major, minor;
        std::string err;
    } cases[] = {
        {"7", true, 7, 0, ""},
        {"4", true, 4, 0, ""},
        {"6.5", true, 6, 5, ""},
        {"5.08", true, 5, 8, ""},
        {"7.99", true, 7, 99, ""},
        {"8.", false, 7, 8, "version number option error [8.]\n"},
        {"8a", false, 7, 8, "version number option error [8a]\n"},
        {"x", false, 7, 8, "version number option error [x]\n"},
        {"8.5.1", false, 7, 8, "version number option error [8.5.1]\n"},
        // Well formed, but the parsers cannot read what the server sends with these versions.
        {"8", false, 7, 8, "version number option error [8]\n" + supported},
        {"8.5", false, 7, 8, "version number option error [8.5]\n" + supported},
        {"19", false, 7, 8, "version number option error [19]\n" + supported},
        {"3.9", false, 7, 8, "version number option error [3.9]\n" + supported},
        {"-1", false, 7, 8, "version number option error [-1]\n" + supported},
        {"7.100", false, 7, 8, "version number option error [7.100]\n" + supported},
        {"7.-1", false, 7, 8, "version number option error [7.-1]\n" + supported},
        {"2147483647", false, 7, 8, "version number option error [2147483647]\n"},
    };
    for (const auto& c : cases) {
        Soccer_Option_Analyser o;
        // The version word always follows -v here. The minor part is read as a number, so "5.08"
        // yields minor 8, and "7.100" exceeds the 99 allowed by 7.99.
        const Parsed p = analyse(o, {"-v", c.word});
        EXPECT_EQ(p.ok, c.ok) << c.word;
        EXPECT_EQ(o.server_version_major(), c.major) << c.word;
        EXPECT_EQ(o.server_version_minor(), c.minor) << c.word;
        EXPECT_EQ(p.err, c.err) << c.word;
    }
}

TEST(SoccerOptions, FailuresAndTheirMessages)
{
    const struct {
        // Expected standard error. An empty string means the failure prints nothing of its own.
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"-p"}, ""},  // a value option at the end: no message of its own
        {{"-p", "60x"}, "integer number option error [60x]\n"},
        {{"-p", "2147483647"}, "integer number option error [2147483647]\n"},
        {{"-p", "-2147483648"}, "integer number option error [-2147483648]\n"},
        // Beyond 32 bits the value would not fit the int it is stored in.
        {{"-p", "99999999999"}, "integer number option error [99999999999]\n"},
        {{"-x"}, "Unknown option \"x\"\n"},
        {{"-gx"}, "Unknown option \"x\"\n"},
        {{"-"}, "Unknown option \"-\"\n"},
        {{"--unknown"}, "Unknown option \"-\"\n"},
        {{"--host"}, ""},
    };
    for (const auto& c : cases) {
        Soccer_Option_Analyser o;
        const Parsed p = analyse(o, c.words);
        EXPECT_FALSE(p.ok) << c.words.front();
        // The analyser also keeps the failure, so ok() agrees with the return value of analyze.
        EXPECT_FALSE(o.ok()) << c.words.front();
        EXPECT_EQ(p.err, c.err) << c.words.front();
    }
}

// An empty value word is accepted and stored as port 0 rather than rejected.
TEST(SoccerOptions, EmptyNumberWordReadsAsZero)
{
    Soccer_Option_Analyser o;
    ASSERT_TRUE(analyse(o, {"-p", ""}).ok);
    EXPECT_EQ(o.server_port(), 0);
}

TEST(OptionAnalyser, FloatAndToggleDescriptors)
{
    // The base analyser is used directly, with options registered by hand against caller-owned
    // variables.
    Option_Analyser a;
    double rate = 1.0;
    bool flag = false;
    a.add_float_option('x', "--rate", &rate);
    // A toggle flips its bool on every occurrence: "-yy" flips false to true and back, then "-y"
    // leaves it true.
    a.add_flag_toggle_option('y', &flag);
    // A descriptor with this short name and no target registers nothing, and neither does the
    // empty long name on the next line.
    a.add_integer_option(static_cast<char>(-1), static_cast<int*>(nullptr));  // ignored
    a.add_integer_option("", static_cast<int*>(nullptr));                      // ignored
    // "2.5e1" shows that exponent notation is accepted for floats, giving 25.
    std::string w0 = "prog", w1 = "--rate", w2 = "2.5e1", w3 = "-yy", w4 = "-y";
    char* argv[] = {w0.data(), w1.data(), w2.data(), w3.data(), w4.data()};
    ASSERT_TRUE(a.analyze(5, argv));
    EXPECT_DOUBLE_EQ(rate, 25.0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(a.program_name(), "prog");

    Option_Analyser b;
    b.add_float_option('x', &rate);
    std::string bad = "1.5q";
    char* argv2[] = {w0.data(), w4.data()};
    testing::internal::CaptureStderr();
    // Registration is per analyser: b never added y, so "-y" is an unknown option here. Its
    // message is captured only to keep the log quiet.
    EXPECT_FALSE(b.analyze(2, argv2));  // -y is not registered here
    testing::internal::GetCapturedStderr();
    std::string wx = "-x";
    char* argv3[] = {w0.data(), wx.data(), bad.data()};
    Option_Analyser c;
    c.add_float_option('x', &rate);
    testing::internal::CaptureStderr();
    // Trailing "q" after a valid number rejects the whole word with the float error.
    EXPECT_FALSE(c.analyze(3, argv3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "float point number option error [1.5q]\n");
    // Zero words and a null argv fail instead of reading the program name.
    EXPECT_FALSE(c.analyze(0, nullptr));
}

TEST(SoccerOptions, UsageText)
{
    Soccer_Option_Analyser o;
    // Analysing first records "mirl_player" as the program name that the usage line prints.
    analyse(o, {});
    std::ostringstream out;
    o.usage(out);
    EXPECT_EQ(out.str(),
              "Usage: mirl_player [option ...]\n"
              "Possible options are:\n"
              "      --help\n"
              "  -h, --host, --server-host HOST\n"
              "  -p, --port, --server-port PORT\n"
              "  -H, --debug-host HOST\n"
              "  -P, --debug-port PORT\n"
              "  -d, --with-debug-server\n"
              "      --without-debug-server\n"
              "  -t, --teamname TEAMNAME\n"
              "  -r, --reconnect PLAYER_NUMBER\n"
              "  -g, --goalie\n"
              "  -f, --field-player\n"
              "  -c, --online-coach\n"
              "  -v, --server-version MAJOR[.MINOR]  (4 to 7)\n"
              "  -R, --role ROLE\n"
              "  -T, --true-view\n"
              "  -D, --debug\n"
              "      --ignore-player-types\n"
              "      --no-defence\n"
              "      --tackle-threshold P\n"
              "      --no-safe-pass\n"
              "      --support\n");
}

// Each role string maps to a fixed index from 0 to 17. The empty role gives 1, like "MF",
// silently. Any other string also gives 1 but prints a complaint, and matching is case-sensitive,
// so "mf" complains.
TEST(RoleIndex, TableAndFallback)
{
    const struct {
        std::string role;
        int index;
        bool complaint;
    } cases[] = {
        {"-MF", 0, false},  {"MF", 1, false},   {"+MF", 2, false},   {"+OSMF", 3, false}, {"+SMF", 4, false},
        {"+CMF", 5, false}, {"-CMF", 6, false}, {"-SMF", 7, false},  {"-OSMF", 8, false}, {"OH", 9, false},
        {"OH2", 10, false}, {"DH", 11, false},  {"+OH", 12, false},  {"-OH", 13, false},  {"+OH2", 14, false},
        {"-OH2", 15, false}, {"+DH", 16, false}, {"-DH", 17, false}, {"", 1, false},      {"mf", 1, true},
        {"GK", 1, true},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(role_index(c.role, err), c.index) << c.role;
        // The complaint goes to the stream passed in, never to a global one, so it can be compared
        // exactly here.
        EXPECT_EQ(err.str(), c.complaint ? "Unrecognized Role: \"" + c.role + "\"\n" : "") << c.role;
    }
}

}  // namespace
