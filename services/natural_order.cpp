#include "services/natural_order.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Case is folded for ASCII letters only, so the order does not hang on the locale.
int asciiLower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : static_cast<unsigned char>(c); }

// Compares the digit runs at a[i] and b[j] by value; moves i and j past them.
int compareNumbers(const std::string& a, std::size_t& i, const std::string& b, std::size_t& j) {
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    const std::size_t si = i, sj = j;
    while (i < a.size() && isDigit(a[i])) ++i;
    while (j < b.size() && isDigit(b[j])) ++j;
    if (i - si != j - sj)
        return i - si < j - sj ? -1 : 1;
    const int c = a.compare(si, i - si, b, sj, j - sj);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
}  // namespace

bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (const int c = compareNumbers(a, i, b, j))
                return c < 0;
            continue;
        }
        const int ca = asciiLower(a[i]), cb = asciiLower(b[j]);
        if (ca != cb)
            return ca < cb;
        ++i, ++j;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    return a < b;
}
