// The profile reader and writer: the old calls' semantics, and hostile files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/profile.h"
#include "test_support.h"

namespace {
// Goes by the length of the string, so NUL bytes inside the text reach the file.
void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Built from a byte range and not from a C string, so embedded NULs survive the way back too.
std::string readText(const std::string& path) {
    std::vector<std::uint8_t> b = readBytes(path);
    return std::string(b.begin(), b.end());
}
}  // namespace

TEST(Profile, IntegerValuesReadAsTheOldCallDid) {
    // The default passed below is 99, which no row holds as a number, so a result of 99 can only
    // mean a missing key. A key with no usable number gives 0: reading stops at the first
    // character that does not fit, so "12abc" is 12 and "0x10" is 0. Numbers beyond the range stop
    // at its ends.
    struct Case {
        const char* line;
        int expected;
    } const cases[] = {
        {"K=-20", -20},      {"K=42", 42},        {"K=+7", 7},         {"K=12abc", 12},
        {"K=abc", 0},        {"K=-", 0},          {"K=  33  ", 33},    {"K=0x10", 0},
        {"K=", 0},          {"Other=5", 99},     {"K=99999999999", 2147483647},
        {"K=-99999999999", -2147483647 - 1},
        // Enclosing quotes are dropped before the number is read.
        {"K=\"-20\"", -20}, {"K='7'", 7}, {"K=\"\"", 0}, {"K=\"5", 0},
    };
    for (const Case& c : cases) {
        Profile p = Profile::parse(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(p.getInt("S", "K", 99), c.expected) << c.line;
    }
    EXPECT_EQ(Profile().getInt("S", "K", -3), -3);
}

// The second dlgx is ignored because the first match wins. [OPTIONS] continues the existing
// section, so only one section is counted and its DlgY is found there.
TEST(Profile, SectionsAndKeysIgnoreCaseAndTheFirstKeyCounts) {
    Profile p = Profile::parse("[Options]\nDlgX=1\ndlgx=2\n[OPTIONS]\nDlgY = 7 \n");
    EXPECT_EQ(p.getInt("options", "DLGX", 0), 1);
    EXPECT_EQ(p.getInt("Options", "dlgy", 0), 7);
    EXPECT_EQ(p.sectionCount(), 1u);
}

TEST(Profile, StringsComeBackCutToTheBuffer) {
    const std::string longValue(300, 'a');
    Profile p = Profile::parse("[S]\nLong=" + longValue + "\nEmpty=\n");
    // The default buffer has 130 places and one goes to the terminator, which leaves 129; a buffer
    // of 50 leaves 49.
    EXPECT_EQ(p.getString("S", "Long", "").size(), 129u);
    EXPECT_EQ(p.getString("S", "Long", "", 50).size(), 49u);
    // A key that is present with no value counts as an answer, so the default is used only when
    // the key is missing.
    EXPECT_EQ(p.getString("S", "Empty", "def"), "");
    EXPECT_EQ(p.getString("S", "Missing", "def"), "def");
    // The cut applies to the default text as well.
    EXPECT_EQ(p.getString("S", "Missing", longValue).size(), 129u);

    std::string withNul = "[S]\nK=ab";
    // Added as a single character, since a string literal converted to std::string would end at
    // the NUL. Reading the value stops there and the rest of the line is dropped.
    withNul += '\0';
    withNul += "cd\n";
    EXPECT_EQ(Profile::parse(withNul).getString("S", "K", ""), "ab");

    // Only a matching pair around the whole value is removed, which also protects the blanks
    // inside it. Mixed quotes, a lone quote and quotes further in stay as they are.
    Profile quoted = Profile::parse("[S]\nD=\" two blanks \"\nS='x'\nMixed=\"x'\nOne=\"\nInner=a\"b\"\n");
    EXPECT_EQ(quoted.getString("S", "D", ""), " two blanks ");
    EXPECT_EQ(quoted.getString("S", "S", ""), "x");
    EXPECT_EQ(quoted.getString("S", "Mixed", ""), "\"x'");
    EXPECT_EQ(quoted.getString("S", "One", ""), "\"");
    EXPECT_EQ(quoted.getString("S", "Inner", ""), "a\"b\"");
}

// Existing keys change where they stand, new keys go to the end of their section and new sections
// to the end of the file. Names match without regard to case but keep the spelling of the file:
// writing "X" changes the line x=1.
TEST(Profile, WritesCreateInOrderAndReplaceInPlace) {
    Profile p = Profile::parse("; kept comment\n[B]\nx=1\nstray line\ny=2\n");
    p.write("A", "First", "1");
    p.write("b", "X", "changed");
    p.write("B", "z", "3");
    // A value ends at its line feed, so "two" is stored and "lines" cannot turn into a line of its
    // own.
    p.write("A", "Second", "two\nlines");
    EXPECT_EQ(p.render(),
              "; kept comment\n\n[B]\nx=changed\nstray line\ny=2\nz=3\n\n[A]\nFirst=1\nSecond=two\n");

    // Only the named line goes; the stray line beside it is not a key and stays.
    p.removeKey("B", "Y");
    p.removeSection("a");
    EXPECT_EQ(p.render(), "; kept comment\n\n[B]\nx=changed\nstray line\nz=3\n");
    EXPECT_EQ(p.getInt("B", "z", 0), 3);
}

TEST(Profile, OldCallsGoThroughTheFileAndTheFlushDropsTheCache) {
    TempDir dir;
    const std::string file = dir.file("test.ini");
    EXPECT_TRUE(WritePrivateProfileString("Options", "DlgX", "-20", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Options", "Name", "value", file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("options", "dlgx", 5, file.c_str()), -20);
    EXPECT_EQ(readText(file), "[Options]\nDlgX=-20\nName=value\n");

    char buffer[130];
    // With room for 4, three characters and the terminator are written; the return value counts
    // only the characters.
    EXPECT_EQ(GetPrivateProfileString("Options", "Name", "", buffer, 4, file.c_str()), 3);
    EXPECT_STREQ(buffer, "val");

    // Another writer changes the file: the cache still answers until it is flushed.
    writeText(file, "[Options]\nDlgX=33\n");
    EXPECT_EQ(GetPrivateProfileInt("Options", "DlgX", 5, file.c_str()), -20);
    // Four null pointers flush the cache, so the next read takes the other writer's 33 from the
    // file.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetPrivateProfileInt("Options", "DlgX", 5, file.c_str()), 33);

    // A null value removes the key, and further down a null key removes the whole section.
    EXPECT_TRUE(WritePrivateProfileString("Options", "DlgX", nullptr, file.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("Options", "DlgX", 5, file.c_str()), 5);
    EXPECT_TRUE(WritePrivateProfileString("Options", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readText(file), "");
    // Drops the cached entry before the temporary folder is deleted.
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
}

TEST(Profile, SaveReplacesTheFileKeepingItsModeAndFollowsALink) {
    TempDir dir;
    const std::string target = dir.file("real.ini"), link = dir.file("link.ini");
    writeText(target, "[Old]\nk=1\n");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    // This profile never loaded the target, so the save has to replace the old content completely,
    // without merging it.
    Profile p;
    p.write("New", "k", "2");
    ASSERT_TRUE(p.save(link));
    // The link itself must survive: the new content belongs in the file it points to, which also
    // keeps its mode.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readText(target), "[New]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A folder in the way: the save fails and leaves nothing behind.
    std::filesystem::create_directory(dir.file("folder.ini"));
    EXPECT_FALSE(p.save(dir.file("folder.ini")));
    // Only real.ini, link.ini and folder.ini may be left; a fourth entry would be a temporary file
    // from the failed save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(Profile, HostileFilesLoadWithoutHarm) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        int expectedDlgX;
    };
    std::string nuls(1000, '\0');
    std::string manySections;
    for (int i = 0; i < 20000; ++i) manySections += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    // Every text must still lead to the DlgX under Options. The numbers differ, so a value left
    // over from an earlier row cannot pass. An unclosed header still opens its section, and keys
    // before the first header do not count as part of Options.
    const Case cases[] = {
        {"no final line feed", "[Options]\nDlgX=7", 7},
        {"carriage returns", "[Options]\r\nDlgX=8\r\n", 8},
        {"huge line", "[Options]\nJunk=" + std::string(4u << 20, 'x') + "\nDlgX=9\n", 9},
        {"NUL bytes", nuls + "\n[Options]\n" + nuls + "\nDlgX=10\n", 10},
        {"unclosed section", "[Options\nDlgX=11\n", 11},
        {"thousands of sections", manySections + "[Options]\nDlgX=12\n", 12},
        {"keys before any section", "DlgX=1\n=\n[Options]\n=5\nDlgX=13\n", 13},
        {"byte order mark", "\xEF\xBB\xBF[Options]\nDlgX=14\n", 14},
    };
    for (const Case& c : cases) {
        writeText(dir.file("hostile.ini"), c.text);
        Profile p;
        ASSERT_TRUE(p.load(dir.file("hostile.ini"))) << c.name;
        EXPECT_EQ(p.getInt("Options", "DlgX", -1), c.expectedDlgX) << c.name;
    }
    // Asks for the last of 20000 sections, in the other case, so lookups have to work across the
    // whole table.
    Profile sections = Profile::parse(manySections);
    EXPECT_EQ(sections.getInt("s19999", "K", -1), 19999);
}

TEST(Profile, WhatIsNoRegularFileReadsAsEmpty) {
    TempDir dir;
    // Starts with content, so the check for emptiness shows that a failed load also clears what
    // was there before.
    Profile p = Profile::parse("[S]\nk=1\n");
    EXPECT_FALSE(p.load(dir.path()));
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(p.load(dir.file("missing.ini")));
    // This device never reaches an end, so reading it like a file would not finish.
    EXPECT_FALSE(p.load("/dev/zero"));
    // Opening a pipe for reading normally waits for a writer, which would hang the test here.
    ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
    EXPECT_FALSE(p.load(dir.file("fifo.ini")));  // returns at once, nobody writing
}
