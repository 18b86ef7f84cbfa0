/*
 * Parses settings text into ordered sections and entries, looks values up without regard to case,
 * and renders the whole back for a durable save. Look-ups go through two levels of maps from
 * lower-case names to positions in vectors, so code that erases from a vector must also renew the
 * map over it. The C-style calls at the end share one cached profile behind a mutex; a change is
 * made in that profile and then the complete file is written again.
 */
#include "platform/profile.h"

#include "platform/durable_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// '\r' counts as blank, so trimming a line also removes the carriage return of a CRLF ending.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters alone, whatever the locale; other bytes stay as they are, so accented
// letters still compare by case.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view cutAtLineBreak(std::string_view s) {
    std::size_t end = s.find_first_of("\r\n");
    return end == std::string_view::npos ? s : s.substr(0, end);
}

// The leading signed decimal number, saturated to int; 0 without digits.
int leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::int64_t n = 0;
    // Digits stop being added once n exceeds 2147483648, so n never passes 21474836489 and cannot
    // overflow 64 bits. The limit is one above INT_MAX so that "-2147483648" still reads exactly;
    // "99999999999" ends up as INT_MAX.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (n <= std::int64_t(INT_MAX) + 1) n = n * 10 + (s[i] - '0');
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int(n);
}

// A value as the old string call gives it: up to a NUL, without one pair of enclosing quotes.
std::string_view valueText(std::string_view s) {
    // The NUL cut comes first, so a closing quote behind a NUL does not count and the opening one
    // then stays.
    s = s.substr(0, s.find('\0'));
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// Reads a regular file of at most maxBytes; false for anything else.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out) {
    // Non-blocking, so that a FIFO in the file's place cannot stall the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) <= maxBytes;
    out.clear();
    if (ok) {
        out.reserve(std::size_t(st.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) { ok = false; break; }
            if (got == 0) break;
            // The size is checked again while reading, because the file may have grown since
            // fstat.
            if (out.size() + std::size_t(got) > maxBytes) { ok = false; break; }
            out.append(buffer, std::size_t(got));
        }
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace

Profile Profile::parse(std::string_view text) {
    Profile p;
    // SIZE_MAX means that no section header has been seen yet.
    std::size_t current = SIZE_MAX;
    // A file saved by an editor may begin with a UTF-8 byte order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // The name ends at the first ']' and whatever follows is dropped; without a ']' the
            // rest of the line is the name.
            name = trim(name.substr(0, name.find(']')));
            // try_emplace leaves an existing position alone, so a repeated header directs its
            // entries to the first section of that name.
            auto [it, added] = p.sectionIndex_.try_emplace(lower(name), p.sections_.size());
            if (added) p.sections_.push_back(Section{std::string(name), {}, {}, false});
            current = it->second;
            continue;
        }
        std::size_t eq = line.find('=');
        if (current == SIZE_MAX) {
            // Even a "key=value" line lands here before the first header: it is kept for
            // rendering, but find cannot reach it.
            p.preamble_.emplace_back(line);
        } else if (eq == std::string_view::npos || line.front() == ';') {
            p.addEntry(current, Entry{std::string(line), {}, true});
        } else {
            // The first '=' divides the line, so "a = b=c" gives the key "a" and the value "b=c".
            p.addEntry(current, Entry{std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))), false});
        }
    }
    return p;
}

// After a failed read the text is empty, so parsing it also discards what the profile held before.
bool Profile::load(const std::string& path) {
    std::string text;
    bool ok = readRegularFile(path, kMaxFileBytes, text);
    *this = parse(text);
    return ok;
}

// The layout is normalised, not copied: blank lines of the source are gone, one stands before each
// section unless it opens the file, and the blanks around '=' are not restored.
std::string Profile::render() const {
    std::string out;
    for (const std::string& line : preamble_) out += line + '\n';
    for (const Section& s : sections_) {
        if (!out.empty()) out += '\n';
        out += '[' + s.name + "]\n";
        for (const Entry& e : s.entries) {
            out += e.key;
            if (!e.raw) out += '=' + e.value;
            out += '\n';
        }
    }
    return out;
}

bool Profile::save(const std::string& path) const { return saveFileDurably(path, render()); }

// The pointer leads into sections_ and is invalid once a section is added or removed.
Profile::Section* Profile::findSection(std::string_view name) {
    auto it = sectionIndex_.find(lower(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const Profile::Section* Profile::findSection(std::string_view name) const {
    auto it = sectionIndex_.find(lower(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// The caller must know the name is absent: emplace would keep an older position, and look-ups
// would miss the new section.
std::size_t Profile::addSection(std::string_view name) {
    sections_.push_back(Section{std::string(name), {}, {}, false});
    sectionIndex_.emplace(lower(name), sections_.size() - 1);
    return sections_.size() - 1;
}

void Profile::addEntry(std::size_t section, Entry entry) {
    Section& s = sections_[section];
    // An index already built is kept current here. The size before push_back is the new entry's
    // position, and emplace lets an earlier equal key keep its place.
    if (s.indexed && !entry.raw) s.index.emplace(lower(entry.key), s.entries.size());
    s.entries.push_back(std::move(entry));
}

void Profile::rebuildSectionIndex() {
    sectionIndex_.clear();
    for (std::size_t s = 0; s < sections_.size(); ++s) sectionIndex_.emplace(lower(sections_[s].name), s);
}

// Builds the section's index on demand although the method is const, so even look-ups in one
// shared Profile need a lock between threads. The pointer returned holds until the entries change.
const Profile::Entry* Profile::findEntry(const Section& s, std::string_view key) const {
    if (!s.indexed) {
        s.index.clear();
        for (std::size_t e = 0; e < s.entries.size(); ++e)
            if (!s.entries[e].raw) s.index.emplace(lower(s.entries[e].key), e);
        s.indexed = true;
    }
    auto it = s.index.find(lower(key));
    return it == s.index.end() ? nullptr : &s.entries[it->second];
}

const std::string* Profile::find(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    const Entry* e = s ? findEntry(*s, key) : nullptr;
    return e ? &e->value : nullptr;
}

int Profile::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    // A key that is there but holds no number, an empty one too, reads 0: only a missing key
    // gives the default.
    const std::string* value = find(section, key);
    return value ? leadingNumber(valueText(*value)) : defaultValue;
}

std::string Profile::getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::size_t bufferSize) const {
    const std::string* value = find(section, key);
    std::string_view text = value ? valueText(*value) : defaultValue.substr(0, defaultValue.find('\0'));
    // One place is reserved for the terminating NUL of a C buffer: 130 allows 129 characters,
    // while 0 and 1 both give an empty string.
    return std::string(text.substr(0, bufferSize ? bufferSize - 1 : 0));
}

void Profile::write(std::string_view section, std::string_view key, std::string_view value) {
    // A line break inside any of the three would split the line on rendering and be parsed as
    // something else next time.
    section = cutAtLineBreak(section);
    key = cutAtLineBreak(key);
    value = cutAtLineBreak(value);
    Section* s = findSection(section);
    // A position is used rather than s, since addSection may move the vector's storage and s is
    // null for a new section.
    std::size_t index = s ? std::size_t(s - sections_.data()) : addSection(section);
    Section& target = sections_[index];
    if (const Entry* e = findEntry(target, key))
        target.entries[std::size_t(e - target.entries.data())].value = std::string(value);
    else
        addEntry(index, Entry{std::string(key), std::string(value), false});
}

void Profile::removeKey(std::string_view section, std::string_view key) {
    Section* s = findSection(section);
    const Entry* e = s ? findEntry(*s, key) : nullptr;
    if (!e) return;
    s->entries.erase(s->entries.begin() + (e - s->entries.data()));
    // Entries behind the erased one have moved down by one, so the index is rebuilt at the next
    // look-up. If a second equal key follows, it now counts.
    s->indexed = false;
}

void Profile::removeSection(std::string_view section) {
    Section* s = findSection(section);
    if (!s) return;
    sections_.erase(sections_.begin() + (s - sections_.data()));
    // Positions of the later sections have shifted, so the name map must be renewed before any
    // further look-up.
    rebuildSectionIndex();
}

// ---- The old calls ----

namespace {
struct ProfileCache {
    std::mutex mutex;
    std::string path;
    Profile profile;
    bool valid = false;

    // Call with the mutex held, and keep it while using the reference, since another path replaces
    // the contents. A failed load is cached as an empty profile too, so a file that appears later
    // is not noticed until the cache is dropped or another path is opened.
    Profile& open(const char* file) {
        if (!valid || path != file) {
            path = file;
            profile.load(path);
            valid = true;
        }
        return profile;
    }
};

ProfileCache& profileCache() {
    static ProfileCache cache;
    return cache;
}
}  // namespace

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    if (!section || !key || !file) return defaultValue;
    ProfileCache& cache = profileCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.open(file).getInt(section, key, defaultValue);
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                            int size, const char* file) {
    // Without room for even the terminating NUL, the buffer is left untouched.
    if (!buffer || size <= 0) return 0;
    std::string text;
    if (section && key && file) {
        ProfileCache& cache = profileCache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        text = cache.open(file).getString(section, key, defaultValue ? defaultValue : "", std::size_t(size));
    } else {
        text = std::string(defaultValue ? defaultValue : "").substr(0, std::size_t(size) - 1);
    }
    // Both branches limit the text to size - 1 characters, so the NUL fits. With size 4, "abcdef"
    // is stored as "abc" and 3 is returned.
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return int(text.size());
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    ProfileCache& cache = profileCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // This test must precede the next one, which would refuse the null section and file of a
    // request to drop the cache.
    if (!section && !key && !value && !file) {
        cache.valid = false;
        cache.profile = Profile();
        return true;
    }
    if (!section || !file) return false;
    Profile& p = cache.open(file);
    // The key is tested first, so a null key removes the whole section even when a value is given.
    if (!key) p.removeSection(section);
    else if (!value) p.removeKey(section, key);
    else p.write(section, key, value);
    // The file is saved even if there was nothing to remove, and the lock is held throughout, so
    // changes made through these calls cannot interleave.
    return p.save(file);
}
