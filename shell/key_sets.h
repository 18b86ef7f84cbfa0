#pragma once
// The two sets of keys of the main window. The classic set is the accelerator table; the
// present-day set adds the keys most desktop programs share (Ctrl+S, Ctrl+C, F11, Escape...)
// and keeps each classic key whose combination they leave free. The menus show the key of
// the set in force.

#include <string>
#include <vector>

#include "shell/command_table.h"

enum class KeySet { Classic, PresentDay };

// The accelerators in force: no key appears twice.
std::vector<Accelerator> acceleratorsFor(KeySet set);
// The menu item's text with the key of the set after its tab, or with none.
std::string menuTextFor(const CommandInfo& info, KeySet set);
