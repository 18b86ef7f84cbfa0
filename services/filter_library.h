#pragma once
// The built-in defaults of the filter library: nine named filters and eleven identities.

#include <array>

#include "services/filter_spec.h"

inline constexpr int kBuiltInFilterCount = 9;

using FilterTable = std::array<FilterSpec, kFilterCount>;

// Entries 0 to 8 the named filters, 9 to 19 "Identity"; every flag set.
const FilterTable& defaultFilterTable();
