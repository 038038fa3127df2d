// Every key the game answers is described alike in the README, the manual page and
// --help, and none of them describes a key the game does not have.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "window/KeyTable.h"
#include "window/Options.h"

namespace {

std::string readSource(const std::string& relative)
{
    std::ifstream in(std::string(QUORBEL_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(in) << relative;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text from the line that starts with `from` up to the next line that starts with `to`.
std::string section(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find("\n" + from);
    EXPECT_NE(start, std::string::npos) << from;
    if (start == std::string::npos)
        return "";
    const std::size_t end = text.find("\n" + to, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A key's name as a regular expression that matches the name itself: "Ctrl+Q" and "+"
// hold a '+', which is a key there, not a repeat.
std::string pattern(const std::string& name)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(name, special, R"(\$&)");
}

bool hasWord(const std::string& text, const std::string& word)
{
    return std::regex_search(text, std::regex("(^|[^A-Za-z0-9_-])" + pattern(word) + "($|[^A-Za-z0-9_-])"));
}

TEST(KeyTableTest, EveryKeyIsDescribedInTheReadmeTheManualPageAndTheHelp)
{
    const std::string readme = section(readSource("README.md"), "## Controls", "## ");
    const std::string manual = section(readSource("dist/quorbel.6.in"), ".SH CONTROLS", ".SH ");
    const std::string help = Options::usage();
    for (const KeyTable::Key& key : KeyTable::all()) {
        const std::string name = key.name;
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name << " is not in the README's controls";
        // A key is a term of the manual's list: ".B F11" or ".BR p \", \" Escape".
        EXPECT_TRUE(std::regex_search(manual, std::regex("\n\\.BR?([^\n]*)?[ \"]" + pattern(name) + "($|[ \"\n])")))
            << name << " is not a term of the manual page's CONTROLS";
        EXPECT_TRUE(hasWord(help, name)) << name << " is not in --help";
    }
}

TEST(KeyTableTest, TheReadmeDescribesNoKeyTheGameDoesNotHave)
{
    std::set<std::string> known;
    for (const KeyTable::Key& key : KeyTable::all())
        known.insert(key.name);
    const std::string readme = section(readSource("README.md"), "## Controls", "## ");
    // The first column of the controls table: the keys are the words in backquotes there.
    const std::regex row("\n\\| ([^|]*) \\|");
    const std::regex quoted("`([^`]+)`");
    int keys = 0;
    for (auto r = std::sregex_iterator(readme.begin(), readme.end(), row); r != std::sregex_iterator(); ++r) {
        const std::string input = (*r)[1];
        for (auto q = std::sregex_iterator(input.begin(), input.end(), quoted); q != std::sregex_iterator(); ++q) {
            EXPECT_EQ(known.count((*q)[1]), 1u) << (*q)[1] << " is in the README but not in the key table";
            ++keys;
        }
    }
    EXPECT_EQ(keys, static_cast<int>(known.size()));
}

}  // namespace
