#pragma once
// The settings file "rarovu.ini": load, save, the sticky save at exit, and reset.

#include <string>

#include "platform/profile.h"
#include "services/settings.h"

// The identification section; a file whose three texts differ is not ours.
inline constexpr const char* kIdentificationSection = "Vuzad Azi for Windows";
inline constexpr const char* kProgramAuthor = "Vuzad Azi developers";
inline constexpr const char* kProgramCopyright = "Vuzad Azi";
inline constexpr const char* kProgramVersion = "1.2";

// $VUZAD_AZI_HOME, else $XDG_CONFIG_HOME/vuzad-azi, else ~/.config/vuzad-azi, then "/rarovu.ini";
// the bare name when no folder can be found.
std::string settingsFilePath();

// Reads the file at startup and for Load all!. A missing, unreadable or foreign file resets
// in full and is replaced by a new file, the old one kept beside it as "rarovu.ini.old" (or
// "rarovu.ini.N.old" when that exists). True when the file was read.
// No save replaces a file the user made read-only; the first one that would says so.
// A file that is a symbolic link is written where the link points.
bool loadSettings(Settings& settings);
// The load at start-up: the record then holds 0 in every sticky integer, so a sticky key missing
// from a valid file reads as 0 (a file without TBarRight starts the toolbar on the left).
bool loadSettingsAtStartup(Settings& settings);
void clearStickyForStartup(Settings& settings);
// Rewrites the whole file (Save all!).
void saveSettings(const Settings& settings);
// Writes the sticky options into the file, leaving the rest of it as it is (every exit).
void saveStickySettings(const Settings& settings);
// Default! (full false), or every option back to its first-run value (full true).
void resetSettings(Settings& settings, bool full);

// The same on a given file, without the fallback of loadSettings: reading returns false and
// leaves the settings untouched when the file is missing, unreadable or foreign.
bool readSettingsFile(Settings& settings, const std::string& path);
bool writeSettingsFile(const Settings& settings, const std::string& path);
bool writeStickySettingsFile(const Settings& settings, const std::string& path);

// The steps on a profile in memory. readSettings returns false, reading nothing, when the
// identification texts are not the program's.
bool readSettings(Settings& settings, const Profile& profile);
void writeSettings(const Settings& settings, Profile& profile);
void writeStickySettings(const Settings& settings, Profile& profile);
// Exactly what saveSettings writes.
std::string renderSettings(const Settings& settings);

// The overlay text may hold line breaks, blanks at its ends and enclosing quotes, which a file
// line cannot give back: in the file they are "\n", "\r", "\t", "\f", "\v", a space "\s" and a
// leading quote "\"" or "\'". Everything else, backslashes too, is written as it is; a backslash
// is doubled only where it would start one of those escapes.
std::string encodeProfileText(const std::string& text);
std::string decodeProfileText(const std::string& text);
