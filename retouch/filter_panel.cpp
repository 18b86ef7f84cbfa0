/*
 * Converts between the text of an edit and a filter's field, and writes whole filters back to the
 * settings. The edit number picks the field: anything but the bias and divisor numbers indexes the
 * kernel unchecked, so it must be 200...224.
 */
#include "retouch/filter_panel.h"

#include <cerrno>
#include <cstdlib>

#include "services/filter_library.h"
#include "services/settings.h"

int filterEditNumber(int i) {
    return i == 0 ? kFilterBiasEdit : i == 1 ? kFilterDivisorEdit : kFilterFirstWeight + (i - 2);
}

std::string filterFieldText(const FilterSpec& f, int edit) {
    if (edit == kFilterBiasEdit)
        return std::to_string(f.bias);
    if (edit == kFilterDivisorEdit)
        return std::to_string(f.divisor);
    return std::to_string(f.kernel[std::size_t(edit - kFilterFirstWeight)]);
}

bool readFilterField(FilterSpec& f, int edit, const std::string& text) {
    const char* p = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale value would reject a good
    // number.
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // Trailing spaces are accepted, so "12 " reads as 12 but "12x" fails.
    while (end && *end == ' ')
        ++end;
    if (end == p || *end != 0 || errno != 0)
        return false;
    if (edit == kFilterDivisorEdit) {
        if (v < 1 || v > 999)
            return false;
        f.divisor = std::int16_t(v);
        return true;
    }
    // Within this range 25 products with bytes stay far inside the filter's 32-bit sum.
    if (v < -255 || v > 255)
        return false;
    if (edit == kFilterBiasEdit)
        f.bias = std::int16_t(v);
    else
        f.kernel[std::size_t(edit - kFilterFirstWeight)] = std::int16_t(v);
    return true;
}

void setDefaultFilters(Settings& settings) {
    for (int i = 0; i < kBuiltInFilterCount; ++i)
        settings.setFilter(i, defaultFilterTable()[std::size_t(i)]);
}

bool renameFilter(Settings& settings, int index, const std::string& name) {
    if (name.empty())
        return false;
    FilterSpec f = settings.filter(index);
    f.name = name.substr(0, kFilterNameLength);
    settings.setFilter(index, f);
    return true;
}
