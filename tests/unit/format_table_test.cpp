// The format table: every name leads back to its row, and the lists of formats that live in
// files of their own (the README, the desktop entry) hold what the rows hold.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/format_table.h"

namespace {

// A file that can't be opened gives "", so the callers fail on their comparisons and not here.
std::string sourceText(const std::string& relative) {
    std::ifstream in(std::string(VUZAD_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "`a`, `b`" for the names there are, "" for none.
template <std::size_t N>
std::string quoted(const std::array<const char*, N>& names) {
    std::string list;
    for (const char* name : names)
        if (name)
            list += (list.empty() ? "`" : ", `") + std::string(name) + "`";
    return list;
}

// An empty cell takes one space, not two: {"A", "", "B"} gives "| A | | B |".
std::string tableLine(const std::vector<std::string>& cells) {
    std::string line = "|";
    for (const std::string& cell : cells)
        line += cell.empty() ? " |" : " " + cell + " |";
    return line;
}

// The line that starts with key, without the key; "" when there is none.
std::string lineAfter(const std::string& text, const std::string& key) {
    // The newline in the search ties the key to the start of a line, so a key on the very first
    // line of the text is not found.
    const std::size_t at = text.find("\n" + key);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + 1 + key.size();
    // On a last line without a newline, find gives npos; the count is then still larger than what
    // is left, and substr stops at the end.
    return text.substr(from, text.find('\n', from) - from);
}

TEST(FormatTable, EveryNameAndExtensionLeadsBackToItsRow) {
    ASSERT_EQ(openFileTypes().size(), formatRows().size());
    ASSERT_EQ(saveFileTypes().size(), formatRows().size());
    for (const FormatRow& row : formatRows()) {
        SCOPED_TRACE(row.displayName);
        ASSERT_NE(row.codec, nullptr);
        // Compares addresses, not contents: the lookup must return the very row that formatRows()
        // holds, not an equal copy.
        EXPECT_EQ(formatRow(row.code), &row);
        EXPECT_STREQ(formatDisplayName(row.code), row.displayName);
        for (const char* name : row.typeNames)
            if (name)
                EXPECT_EQ(formatForTypeName(name), row.code) << name;
        for (const char* extension : row.extensions)
            if (extension) {
                // The dot in the folder name must not be taken for the start of the extension.
                EXPECT_EQ(formatForExtension(std::string("some.folder/picture") + extension), row.code) << extension;
                EXPECT_EQ(saveTypeForExtension(std::string("picture") + extension), row.dialogEntry) << extension;
            }
        // dialogEntry counts from 1, so entry 1 is at index 0 of both lists.
        EXPECT_EQ(openFileTypes()[std::size_t(row.dialogEntry - 1)].format, row.code);
        EXPECT_EQ(saveFileTypes()[std::size_t(row.dialogEntry - 1)].format, row.code);
    }
}

TEST(FormatTable, TheReadmeListsEveryRow) {
    const std::string readme = sourceText("README.md");
    const std::string header = "| format | `--type` | extensions | MIME types |\n|---|---|---|---|\n";
    const std::size_t at = readme.find(header);
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> listed;
    std::istringstream table(readme.substr(at + header.size()));
    // The table ends at the first line that doesn't begin with a bar, or at the end of the text.
    for (std::string line; std::getline(table, line) && line.rfind("|", 0) == 0;)
        listed.push_back(line);
    std::vector<std::string> rows;
    for (const FormatRow* row : formatRowsAsListed())
        rows.push_back(tableLine({row->displayName, quoted(row->typeNames), quoted(row->extensions), quoted(row->mimeTypes)}));
    // Compares whole lines in order, so a row missing, added, moved or spaced differently in the
    // README fails.
    EXPECT_EQ(listed, rows);
}

// Each type is followed by a semicolon, the last one too: a/b and c/d must stand as "a/b;c/d;", in
// the order formatMimeTypes() gives them.
TEST(FormatTable, TheDesktopEntryOpensEveryMimeType) {
    std::string types;
    for (const std::string& type : formatMimeTypes())
        types += type + ";";
    EXPECT_EQ(lineAfter(sourceText("resources/vuzad-azi.desktop"), "MimeType="), types);
}

}  // namespace
