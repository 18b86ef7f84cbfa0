#pragma once
// What the Image Filter Control Pannel does with its fields: each edit is read as an integer
// and stored in the current filter when it is in range, else the edit gets the stored value back.

#include <string>

#include "services/filter_spec.h"

class Settings;

// The edits of the panel: bias, division factor and the 25 weights (200 + 5 x row + column).
inline constexpr int kFilterBiasEdit = 108, kFilterDivisorEdit = 109, kFilterFirstWeight = 200;
inline constexpr int kFilterEditCount = 27;
// The 27 edit numbers in the order they are read.
int filterEditNumber(int i);

// The text an edit shows for the filter.
std::string filterFieldText(const FilterSpec& filter, int edit);
// Stores the edit's text when it is a whole number in the field's range; false otherwise
// (the filter is then unchanged).
bool readFilterField(FilterSpec& filter, int edit, const std::string& text);

inline constexpr const char* kFilterDefaultsQuestion = "Replace the initial 9 filter specifications with defaults?";
// Filters 0...8 back to their built-in definitions.
void setDefaultFilters(Settings& settings);
// A new name from the rename dialog: refused when empty, cut to 14 characters.
bool renameFilter(Settings& settings, int index, const std::string& name);
