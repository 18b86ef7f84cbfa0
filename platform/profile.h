#pragma once
// Private profile files: sections of "key=value" lines. Sections and keys compare without
// regard to case; a repeated section continues the first one and the first of two equal keys
// is the one that counts. A file is taken as bytes: NUL bytes, huge lines or a missing final line feed read without harm.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Profile {
public:
    // The size of the buffer the old string call read into: at most 129 characters come back.
    static constexpr std::size_t kDefaultBuffer = 130;
    // Larger files are not read at all; a settings file is a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    static Profile parse(std::string_view text);
    // False, with an empty profile, when the path is not a readable regular file.
    bool load(const std::string& path);
    std::string render() const;
    // Writes the whole file through the durable save (a link written where it points); false on failure.
    bool save(const std::string& path) const;

    // The raw value of a key, or null when the section or key is missing.
    const std::string* find(std::string_view section, std::string_view key) const;
    // Values read as the old calls gave them: cut at a NUL byte, and a value enclosed in a pair
    // of single or double quotes loses them.
    // The leading signed decimal number of the value; the default when the key is missing;
    // 0 when the value has no digits, an empty value too.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;
    // The value (or the default), cut to bufferSize - 1 characters.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t bufferSize = kDefaultBuffer) const;
    // Replaces the value in place, or appends the key to its section, creating the section at
    // the end. A value is cut at its first line break so the file keeps its shape.
    void write(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    std::size_t sectionCount() const { return sections_.size(); }
    bool empty() const { return sections_.empty() && preamble_.empty(); }

private:
    struct Entry {
        std::string key;    // the verbatim line when raw
        std::string value;
        bool raw = false;   // a comment or a line without '=': kept, never matched
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        // Lower-case key -> entry, built on the first look-up: most sections are never asked.
        mutable std::unordered_map<std::string, std::size_t> index;
        mutable bool indexed = false;
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    std::size_t addSection(std::string_view name);
    void addEntry(std::size_t section, Entry entry);
    void rebuildSectionIndex();
    const Entry* findEntry(const Section& section, std::string_view key) const;

    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;  // lower-case name -> section
};

// The old calls over a cache of the last file used. Writes go through to the file at once;
// WritePrivateProfileString with all four arguments null drops the cache, so the next call
// reads the file again. A null key removes the section, a null value removes the key.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                            int size, const char* file);
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);
