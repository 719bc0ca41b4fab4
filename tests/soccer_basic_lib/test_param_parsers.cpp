// Tests of the parameter message parsers on the recorded server's messages and on broken variants.
#include "soccer_basic_lib/param_parsers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "session_log/session_log.h"
#include "soccer_basic_lib/sserver_param.h"

namespace {

using Parser = bool (*)(const std::string&, Sensor_Message&);

// Every text the recorded server sent that begins with prefix, as a player receives it.
std::vector<std::string> recorded_texts(const std::string& prefix, bool keep_nul = false)
{
    // Reads both recorded sessions in turn and keeps the server's entries whose text starts with
    // prefix, cut at their first NUL unless keep_nul asks for the raw text.
    std::vector<std::string> out;
    for (const char* file : {"two_a_side.tsv", "three_a_side.tsv"}) {
        const Session_Log log = Session_Log::read_file(std::string(MIRL_TEST_DATA_DIR) + "/sessions/" + file);
        for (const Session_Entry& e : log.entries()) {
            if (e.from_server && e.text.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(keep_nul ? e.text : Session_Log::until_nul(e.text));
            }
        }
    }
    return out;
}

// The whitespace-separated items after the keyword, the closing parenthesis removed.
std::vector<std::string> items_of(const std::string& text)
{
    // If the text has no blank, find gives npos and npos + 1 wraps to 0, so the whole text is
    // taken.
    std::string body = text.substr(text.find(' ') + 1);
    if (!body.empty() && body.back() == ')') {
        body.pop_back();
    }
    std::istringstream in(body);
    std::vector<std::string> items;
    std::string item;
    while (in >> item) {
        items.push_back(item);
    }
    return items;
}

// Replaces the index-th item after the keyword (0-based) by replacement.
std::string with_item_replaced(const std::string& text, std::size_t index, const std::string& replacement)
{
    // Item 0 starts after the first blank and each step moves to the next blank, so items must be
    // separated by exactly one blank and index must be below the item count. Example: index 1 in
    // "(player_type 3 1.2 ...)" with replacement X gives "(player_type 3 X ...)".
    std::size_t pos = text.find(' ');
    for (std::size_t i = 0; i < index; ++i) {
        pos = text.find(' ', pos + 1);
    }
    const std::size_t start = pos + 1;
    // The item ends at the next blank or closing parenthesis, which is kept.
    std::size_t end = text.find_first_of(" )", start);
    return text.substr(0, start) + replacement + text.substr(end);
}

// Keeps the process-wide parameter values as they were before each test.
class Param_Parsers_Test : public ::testing::Test {
protected:
    // SServer_Param is process-wide, so each test saves the three values it touches and then
    // installs 0.016, 3500 and 35, the values expect_defaults_kept checks; TearDown writes the
    // saved ones back.
    void SetUp() override
    {
        saved_[0] = SServer_Param::kick_power_rate();
        saved_[1] = SServer_Param::stamina_max();
        saved_[2] = SServer_Param::stamina_inc_max();
        SServer_Param::set_server_param(0.016, 3500.0, 35.0);
    }
    void TearDown() override { SServer_Param::set_server_param(saved_[0], saved_[1], saved_[2]); }

    // What the connection does with a parameter message: parse, and load when it parsed.
    static bool receive_server_param(const std::string& text, Sensor_Message& m)
    {
        if (!parse_server_param(text, m)) {
            return false;
        }
        // Loading happens only after a full parse, so a rejected text cannot change any parameter.
        SServer_Param::load_server_param(*m.server_param);
        return true;
    }

    static void expect_defaults_kept()
    {
        EXPECT_DOUBLE_EQ(SServer_Param::kick_power_rate(), 0.016);
        EXPECT_DOUBLE_EQ(SServer_Param::stamina_max(), 3500.0);
        EXPECT_DOUBLE_EQ(SServer_Param::stamina_inc_max(), 35.0);
    }

private:
    // In order: kick_power_rate, stamina_max, stamina_inc_max.
    double saved_[3] = {};
};

// One message kind: its keyword prefix, its parser, the Sensor_Message kind it sets and the number
// of values the parser keeps.
struct Message_Kind {
    const char* prefix;
    Parser parse;
    int kind;
    std::size_t values;
};

const Message_Kind message_kinds[] = {
    {"(server_param ", parse_server_param, Sensor_Message::Server_Param_Message, 98},
    {"(player_param ", parse_player_param, Sensor_Message::Player_Param_Message, 19},
    {"(player_type ", parse_player_type, Sensor_Message::Player_Type_Message, 12},
};

// Picks the value vector of the payload matching the kind; any other kind, including that of a
// failed parse, gets a static empty vector, so no absent payload is dereferenced.
const std::vector<double>& values_of(const Sensor_Message& m)
{
    static const std::vector<double> none;
    switch (m.kind) {
    case Sensor_Message::Server_Param_Message:
        return m.server_param->values;
    case Sensor_Message::Player_Param_Message:
        return m.player_param->values;
    case Sensor_Message::Player_Type_Message:
        return m.player_type->values;
    default:
        return none;
    }
}

TEST_F(Param_Parsers_Test, RecordedMessagesParseWithTheirValuesInOrder)
{
    for (const Message_Kind& k : message_kinds) {
        const std::vector<std::string> texts = recorded_texts(k.prefix);
        ASSERT_FALSE(texts.empty()) << k.prefix;
        for (const std::string& text : texts) {
            Sensor_Message m;
            // The nonzero time shows that the parser sets time to 0 on these messages.
            m.time = 77;
            ASSERT_TRUE(k.parse(text, m)) << text;
            EXPECT_EQ(m.kind, k.kind);
            EXPECT_EQ(m.time, 0);
            const std::vector<double>& values = values_of(m);
            ASSERT_EQ(values.size(), k.values) << text;
            const std::vector<std::string> items = items_of(text);
            ASSERT_GE(items.size(), values.size());
            for (std::size_t i = 0; i < values.size(); ++i) {
                // The values must match the message's items one by one and in order, each item
                // read with stod.
                EXPECT_DOUBLE_EQ(values[i], std::stod(items[i])) << k.prefix << " value " << i;
            }
        }
    }
}

TEST_F(Param_Parsers_Test, RecordedServerParamLoadsTheServersValues)
{
    const std::vector<std::string> texts = recorded_texts("(server_param ");
    ASSERT_FALSE(texts.empty());
    // The real server sends more values than the player knows of.
    EXPECT_GT(items_of(texts.front()).size(), 98u);
    for (const std::string& text : texts) {
        // Each text starts from the known values, so each load is checked on its own; the
        // recording's 0.027, 8000 and 45 must replace them.
        SServer_Param::set_server_param(0.016, 3500.0, 35.0);
        Sensor_Message m;
        ASSERT_TRUE(receive_server_param(text, m));
        EXPECT_DOUBLE_EQ(SServer_Param::kick_power_rate(), 0.027);
        EXPECT_DOUBLE_EQ(SServer_Param::stamina_max(), 8000.0);
        EXPECT_DOUBLE_EQ(SServer_Param::stamina_inc_max(), 45.0);
    }
}

TEST_F(Param_Parsers_Test, TextWithItsNulStillParses)
{
    for (const Message_Kind& k : message_kinds) {
        for (const std::string& text : recorded_texts(k.prefix, true)) {
            // keep_nul texts still end with their NUL, and the parser must accept it.
            ASSERT_EQ(text.back(), '\0');
            Sensor_Message m;
            EXPECT_TRUE(k.parse(text, m));
            EXPECT_EQ(values_of(m).size(), k.values);
        }
    }
}

TEST_F(Param_Parsers_Test, TruncatedMessagesFail)
{
    for (const Message_Kind& k : message_kinds) {
        const std::string text = recorded_texts(k.prefix).front();
        // The shortest text that parses ends with the first character after the last value due.
        std::size_t pos = text.find(' ');
        for (std::size_t i = 0; i < k.values; ++i) {
            pos = text.find_first_not_of(' ', pos);
            pos = text.find_first_of(" )", pos);
        }
        // The parser needs the first non-blank character after the last value due, since that
        // character ends the value. Example: for "(x 3 1.2)" with two values due, pos lands on ")"
        // and shortest is the full length.
        const std::size_t shortest = text.find_first_not_of(' ', pos) + 1;
        for (std::size_t n = 0; n <= text.size(); ++n) {
            Sensor_Message m;
            const bool parsed = k.parse(text.substr(0, n), m);
            // Each prefix from empty to full length must parse exactly when it reaches shortest,
            // and each shorter one must fail with kind Unknown_Message.
            ASSERT_EQ(parsed, n >= shortest) << k.prefix << " cut to " << n << " of " << text.size();
            if (!parsed) {
                ASSERT_EQ(m.kind, Sensor_Message::Unknown_Message);
            }
        }
    }
    // A cut server_param is never loaded.
    const std::string text = recorded_texts("(server_param ").front();
    Sensor_Message m;
    EXPECT_FALSE(receive_server_param(text.substr(0, text.size() / 2), m));
    expect_defaults_kept();
}

TEST_F(Param_Parsers_Test, CorruptedValuesFailAndLoadNothing)
{
    const std::string text = recorded_texts("(server_param ").front();
    struct Corruption {
        std::size_t index;
        const char* replacement;
    };
    // Values 0..54 are reals, 55 an integer, 58..62 integers.
    const Corruption corruptions[] = {
        {8, "abc"},  {8, "nan"},   {8, "inf"},    {8, "-inf"}, {8, "0x1f"}, {8, "1e999"}, {8, "--1"},
        {8, "+-1"},  {8, "."},     {8, "-"},      {8, "e5"},   {33, "(1)"}, {55, "2.5"},  {55, "1e3"},
        {55, "x"},   {60, "99999999999"}, {97, "1.5"},
    };
    // Each corruption replaces one item of the recorded server_param: text that is no number,
    // non-finite or overflowing values, and reals where integers are due.
    for (const Corruption& c : corruptions) {
        const std::string broken = with_item_replaced(text, c.index, c.replacement);
        Sensor_Message m;
        m.set_error("previous");
        m.time = 12;
        // A failed parse clears the earlier error, leaves time at 12 and kind at Unknown_Message,
        // and loads nothing.
        EXPECT_FALSE(receive_server_param(broken, m)) << broken;
        EXPECT_EQ(m.kind, Sensor_Message::Unknown_Message);
        EXPECT_TRUE(m.error.null());
        EXPECT_EQ(m.time, 12);
    }
    expect_defaults_kept();

    // Other keywords, no keyword, a keyword not followed by a blank.
    const std::string body = text.substr(text.find(' '));
    // A wrong or missing keyword, a NUL inside it, the keyword alone, an empty text, and the
    // keyword running straight into the first value.
    for (const std::string& broken : {"(server_params" + body, "(player_param" + body, "server_param" + body,
                                      std::string("(server_param\0", 14) + body, std::string("(server_param"), std::string(""),
                                      "(server_param" + body.substr(1)}) {
        Sensor_Message m;
        EXPECT_FALSE(receive_server_param(broken, m)) << broken;
    }
    expect_defaults_kept();

    // A NUL inside the values stops them.
    std::string with_nul = text;
    // The first blank at or after position 40 becomes a NUL, cutting the values short.
    with_nul[text.find(' ', 40)] = '\0';
    Sensor_Message m;
    EXPECT_FALSE(receive_server_param(with_nul, m));
    expect_defaults_kept();
}

TEST_F(Param_Parsers_Test, NumberSpellings)
{
    const std::string text = recorded_texts("(player_type ").front();
    struct Spelling {
        std::size_t index;
        const char* text;
        double value;
    };
    // Index 0 is the integer type id, the others are reals.
    const Spelling spellings[] = {
        {0, "+3", 3.0},   {0, "-0", 0.0},     {1, ".5", 0.5},     {1, "5.", 5.0},
        {1, "1e2", 100.0}, {1, "1E-2", 0.01}, {1, "-.25", -0.25}, {1, "+7.5", 7.5},
    };
    // Each spelling replaces one item of the recorded player_type and must read as the listed
    // value: signs, missing leading or trailing digits, and exponents in either case.
    for (const Spelling& s : spellings) {
        const std::string changed = with_item_replaced(text, s.index, s.text);
        Sensor_Message m;
        ASSERT_TRUE(parse_player_type(changed, m)) << changed;
        EXPECT_DOUBLE_EQ(m.player_type->values[s.index], s.value) << s.text;
    }
    // Surplus values are ignored.
    std::string longer = text;
    // The extra items go just before the closing parenthesis.
    longer.insert(longer.size() - 1, " 1 2 3 junk");
    Sensor_Message m;
    ASSERT_TRUE(parse_player_type(longer, m));
    EXPECT_EQ(m.player_type->values.size(), 12u);
}

TEST_F(Param_Parsers_Test, SurvivesMutatedMessages)
{
    // A fixed seed makes the 3000 rounds per kind repeat exactly from run to run.
    std::mt19937 rng(12345);
    for (const Message_Kind& k : message_kinds) {
        const std::string original = recorded_texts(k.prefix).front();
        for (int round = 0; round < 3000; ++round) {
            std::string text = original;
            // One to four edits, each replacing a byte, erasing up to 8 characters or inserting a
            // byte, with any byte value allowed.
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = rng() % text.size();
                switch (rng() % 3) {
                case 0:
                    text[at] = static_cast<char>(rng() % 256);
                    break;
                case 1:
                    text.erase(at, 1 + rng() % 8);
                    break;
                default:
                    text.insert(at, 1, static_cast<char>(rng() % 256));
                    break;
                }
                // A text emptied by erasing gets one character back, since the next rng() %
                // text.size() would otherwise divide by zero.
                if (text.empty()) {
                    text.push_back('(');
                }
            }
            Sensor_Message m;
            // Whatever the damage, the result is all or nothing: a full payload of the right kind
            // and count, or Unknown_Message.
            if (k.parse(text, m)) {
                ASSERT_EQ(m.kind, k.kind);
                ASSERT_EQ(values_of(m).size(), k.values);
            } else {
                ASSERT_EQ(m.kind, Sensor_Message::Unknown_Message);
            }
        }
    }
}

}  // namespace
