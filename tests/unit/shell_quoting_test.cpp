// Names shown as ls shows them by default: the expected texts are what GNU ls 9.1 prints
// for the same names in a UTF-8 locale.
#include <gtest/gtest.h>

#include <string>

#include "app/shell_quoting.h"

TEST(ShellQuoting, QuotesOnlyWhatTheShellWouldMisread) {
    struct Case { std::string name, shown; } cases[] = {
        // Plain names, and characters special only at the start.
        {"photo.bmp", "photo.bmp"}, {"dir/a-b,c+d%e@f:g]h{i}.jpg", "dir/a-b,c+d%e@f:g]h{i}.jpg"},
        {"x#", "x#"}, {"x~", "x~"}, {"#x", "'#x'"}, {"~x", "'~x'"}, {"é ü", "'é ü'"}, {"", "''"},
        // Shell syntax in single quotes; a lone quote in double quotes when nothing else needs them.
        {"a b", "'a b'"}, {"a=b", "'a=b'"}, {"a\\b", "'a\\b'"}, {"a$b", "'a$b'"},
        {"it's", "\"it's\""}, {"a'b c", "\"a'b c\""}, {"#'", "\"#'\""}, {"d/it's", "\"d/it's\""},
        {"a'b$c", "'a'\\''b$c'"}, {"a'b#", "'a'\\''b#'"}, {"a'b{", "'a'\\''b{'"},
        // Control characters and bytes that are not text, in $'...' between the quoted parts.
        {"a\nb", "'a'$'\\n''b'"}, {"\nb", "''$'\\n''b'"}, {"a\n", "'a'$'\\n'"},
        {"a\a\b\t\v\f\rb", "'a'$'\\a\\b\\t\\v\\f\\r''b'"}, {"a\x1b\x7f" "b", "'a'$'\\033\\177''b'"},
        {"it's\nx", "'it'\\''s'$'\\n''x'"}, {"\n'", "''$'\\n'\\'''"},
        {"a\xff", "'a'$'\\377'"}, {"a\xe2\x80" "b", "'a'$'\\342\\200''b'"},
        {"a\xc2\x85" "b", "'a'$'\\302\\205''b'"},      // U+0085, a control character
        {"a\xed\xa0\x80" "b", "'a'$'\\355\\240\\200''b'"},  // a surrogate is not UTF-8
        {"a\xe2\x80\xa8" "b", "'a'$'\\342\\200\\250''b'"},  // the line separator
    };
    for (const Case& c : cases)
        EXPECT_EQ(shellQuoted(c.name), c.shown) << c.name;
}
