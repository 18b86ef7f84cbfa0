#include "app/shell_quoting.h"

#include <cstring>
#include <cwchar>
#include <cwctype>

#include <locale.h>

namespace {
// Names are read as UTF-8 whatever the program's locale; without that locale every byte
// past ASCII counts as not text.
locale_t utf8Locale() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return utf8;
}

// Quoting is needed for these anywhere, and for '#' and '~' at the start.
bool shellSpecial(char c, std::size_t at) {
    return std::strchr(" !\"$&'()*;<=>?[\\^`|", c) || (at == 0 && (c == '#' || c == '~'));
}

// Characters that mean nothing to the shell between double quotes.
bool plainInDoubleQuotes(unsigned char c, std::size_t at) {
    const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c >= 0x80 || alphanumeric || std::strchr(" %'+,-./:@]_", c) || (at == 0 && (c == '#' || c == '~'));
}

// How many bytes the character at `at` takes, and whether it is printable text.
std::size_t characterAt(const std::string& name, std::size_t at, bool& printable) {
    const unsigned char c = static_cast<unsigned char>(name[at]);
    if (c < 0x80) {
        printable = c >= 0x20 && c < 0x7F;
        return 1;
    }
    printable = false;
    const locale_t utf8 = utf8Locale();
    if (!utf8)
        return 1;
    const locale_t previous = ::uselocale(utf8);
    std::mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t n = std::mbrtowc(&wide, name.data() + at, name.size() - at, &state);
    const bool decoded = n != std::size_t(-1) && n != std::size_t(-2) && n != 0;
    printable = decoded && std::iswprint(wint_t(wide));
    ::uselocale(previous);
    return decoded ? n : 1;
}

void appendEscape(std::string& out, unsigned char c) {
    static const char kLetters[] = "abtnvfr";  // 7 to 13
    out += '\\';
    if (c >= 7 && c <= 13) {
        out += kLetters[c - 7];
        return;
    }
    out += char('0' + (c >> 6));
    out += char('0' + ((c >> 3) & 7));
    out += char('0' + (c & 7));
}
}  // namespace

std::string shellQuoted(const std::string& name) {
    if (name.empty())
        return "''";
    bool special = false, allText = true, singleQuote = false, doubleQuotesServe = true;
    for (std::size_t at = 0; at < name.size();) {
        bool printable;
        const std::size_t n = characterAt(name, at, printable);
        allText = allText && printable;
        special = special || (n == 1 && shellSpecial(name[at], at));
        singleQuote = singleQuote || name[at] == '\'';
        doubleQuotesServe = doubleQuotesServe && printable && plainInDoubleQuotes(static_cast<unsigned char>(name[at]), at);
        at += n;
    }
    if (allText && !special)
        return name;
    // A single quote among characters that are plain text is easier to read in double quotes.
    if (singleQuote && doubleQuotesServe)
        return '"' + name + '"';

    std::string out = "'";
    bool inEscapes = false;
    for (std::size_t at = 0; at < name.size();) {
        bool printable;
        const std::size_t n = characterAt(name, at, printable);
        if (printable && name[at] == '\'') {
            out += "'\\''";
            inEscapes = false;
        } else if (printable) {
            if (inEscapes)
                out += "''";
            inEscapes = false;
            out.append(name, at, n);
        } else {
            if (!inEscapes)
                out += "'$'";
            inEscapes = true;
            for (std::size_t i = 0; i < n; ++i)
                appendEscape(out, static_cast<unsigned char>(name[at + i]));
        }
        at += n;
    }
    return out + "'";
}
