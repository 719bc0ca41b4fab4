// The project's documentation holds together: every relative link of the README and the pages
// under docs/ (and of the other READMEs) reaches an existing file and, with a #fragment, an
// existing heading of it; the README links every page under docs/; and the player's option list
// in docs/command-line.md is the one the program prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

const fs::path ROOT = fs::path(MIRL_TEST_DATA_DIR).parent_path().parent_path();

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a Markdown text outside code: fenced blocks and indented blocks (four spaces or
// more; list continuations here are indented by two) are left out.
std::vector<std::string> prose_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool fenced = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            continue;
        }
        if (fenced || line.rfind("    ", 0) == 0) {
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

// A heading's anchor as the usual Markdown renderers make it: lower case, punctuation dropped,
// spaces turned into hyphens; the second heading of the same name gets "-1", the third "-2".
std::string anchor_of(const std::string& heading)
{
    std::string anchor;
    for (const unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') {
            anchor += static_cast<char>(std::tolower(c));
        } else if (c == ' ') {
            anchor += '-';
        } else if (c >= 0x80) {
            anchor += static_cast<char>(c);  // letters beyond ASCII are kept
        }
    }
    return anchor;
}

std::set<std::string> anchors_of(const fs::path& markdown)
{
    std::set<std::string> anchors;
    std::map<std::string, int> seen;
    for (const std::string& line : prose_lines(read_text(markdown))) {
        const auto hashes = line.find_first_not_of('#');
        if (hashes == 0 || hashes == std::string::npos || hashes > 6 || line[hashes] != ' ') {
            continue;
        }
        const std::string base = anchor_of(line.substr(hashes + 1));
        const int n = seen[base]++;
        anchors.insert(n == 0 ? base : base + "-" + std::to_string(n));
    }
    return anchors;
}

// The link targets of a Markdown text: "](target)" outside code blocks and code spans, so that
// link texts broken over two lines are found too.
std::vector<std::string> link_targets(const std::string& text)
{
    std::string prose;
    for (const std::string& line : prose_lines(text)) {
        prose += line + '\n';
    }
    prose = std::regex_replace(prose, std::regex("`[^`]*`"), "");
    std::vector<std::string> targets;
    const std::regex link(R"(\]\(([^)\s]+)\))");
    for (auto it = std::sregex_iterator(prose.begin(), prose.end(), link); it != std::sregex_iterator(); ++it) {
        targets.push_back((*it)[1].str());
    }
    return targets;
}

// What is wrong with each relative link of the file, one line per broken link.
std::vector<std::string> broken_links(const fs::path& markdown)
{
    std::vector<std::string> broken;
    for (const std::string& target : link_targets(read_text(markdown))) {
        if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
            target.rfind("mailto:", 0) == 0) {
            continue;
        }
        const auto hash = target.find('#');
        const std::string file = target.substr(0, hash);
        const fs::path path = file.empty() ? markdown : markdown.parent_path() / file;
        if (!fs::exists(path)) {
            broken.push_back(target + ": no such file");
            continue;
        }
        if (hash != std::string::npos && path.extension() == ".md" &&
            anchors_of(path).count(target.substr(hash + 1)) == 0) {
            broken.push_back(target + ": no such heading");
        }
    }
    return broken;
}

// Every Markdown file of the project, outside hidden, build and log directories.
std::vector<fs::path> markdown_files()
{
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(ROOT); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind('.', 0) == 0 || name.rfind("build", 0) == 0 || name == "logs")) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && it->path().extension() == ".md") {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(DocLinks, AnchorsFollowTheRenderersRule)
{
    const struct {
        const char* heading;
        const char* anchor;
    } cases[] = {
        {"A team in one command", "a-team-in-one-command"},
        {"Scene files (`--scene FILE`)", "scene-files---scene-file"},
        {"The practice field: `practice_server --match`", "the-practice-field-practice_server---match"},
        {"Set-up on a fresh Debian machine", "set-up-on-a-fresh-debian-machine"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(anchor_of(c.heading), c.anchor) << c.heading;
    }
}

TEST(DocLinks, LinksInCodeAreNotLinks)
{
    const std::vector<std::string> targets = link_targets(
        "see [the page](a.md) and [a link broken\nover two lines](b.md#part)\n"
        "    usage: prog [--opt](not-a-link)\n"
        "```\n[x](fenced.md)\n```\n"
        "and `[y](span.md)` in a code span\n");
    EXPECT_EQ(targets, (std::vector<std::string>{"a.md", "b.md#part"}));
}

TEST(DocLinks, EveryRelativeLinkResolves)
{
    const std::vector<fs::path> files = markdown_files();
    ASSERT_NE(std::find(files.begin(), files.end(), ROOT / "README.md"), files.end());
    for (const fs::path& file : files) {
        for (const std::string& broken : broken_links(file)) {
            ADD_FAILURE() << fs::relative(file, ROOT).string() << ": " << broken;
        }
    }
}

TEST(DocLinks, TheReadmeLinksEveryDocsPage)
{
    const std::vector<std::string> targets = link_targets(read_text(ROOT / "README.md"));
    std::set<std::string> linked;
    for (const std::string& target : targets) {
        linked.insert(target.substr(0, target.find('#')));
    }
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(ROOT / "docs")) {
        if (entry.path().extension() != ".md") {
            continue;
        }
        ++pages;
        const std::string page = "docs/" + entry.path().filename().string();
        EXPECT_TRUE(linked.count(page)) << page << " is not linked from README.md";
    }
    EXPECT_GT(pages, 0);
}

// The option spellings of a usage text: each line that begins (after up to ten spaces) with a
// dash, up to the first run of two spaces.
std::set<std::string> option_spellings(const std::string& text)
{
    std::set<std::string> options;
    const std::regex option_line(R"(^ {0,10}(-\S.*?)(?: {2,}.*)?$)");
    std::istringstream lines(text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, option_line)) {
            options.insert(m[1].str());
        }
    }
    return options;
}

// The options `mirl_player --help` prints are the ones the command-line page lists, no more, no
// fewer.
TEST(DocPages, ThePlayersOptionsAreDocumented)
{
    Child_Process help(program_path("mirl_player"), {"--help"});
    ASSERT_TRUE(help.wait(30000));
    ASSERT_EQ(help.exit_status(), 0);
    const std::set<std::string> printed = option_spellings(help.err());
    ASSERT_TRUE(printed.count("--help")) << help.err();

    const std::string page = read_text(ROOT / "docs" / "command-line.md");
    const auto usage = page.find("Usage: mirl_player");
    ASSERT_NE(usage, std::string::npos);
    const auto end = page.find("\n\n", usage);
    std::string listing;
    std::istringstream lines(page.substr(usage, end - usage));
    std::string line;
    while (std::getline(lines, line)) {
        listing += line.substr(std::min<std::size_t>(line.size(), 4)) + '\n';  // the code block's indent
    }
    EXPECT_EQ(option_spellings(listing), printed);
}

}  // namespace
