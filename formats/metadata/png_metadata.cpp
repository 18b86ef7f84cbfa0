/*
 * Carries metadata between a libspng context and an ImageMetadata record. On reading,
 * pngMetadataOf copies the EXIF block and the colour profile, each under its own limit, then
 * readTexts sorts the text chunks into XMP, comments and other texts while adding to the same byte
 * total. On writing, setPngMetadata sets the same kinds of chunk on the encoder and stops at the
 * first refusal, leaving those set before it in place.
 */
#include "formats/metadata/png_metadata.h"

#include <cstring>
#include <spng.h>
#include <string_view>

#include "formats/metadata/metadata_limits.h"

namespace {

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";
constexpr std::string_view kCommentKeyword = "Comment";

// tEXt and zTXt hold Latin-1.
std::string utf8FromLatin1(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // ASCII stays one byte; a higher one becomes two, so 0xE9 turns into 0xC3 0xA9.
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool isAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void readTexts(spng_ctx* ctx, ImageMetadata& m, std::size_t& taken) {
    std::uint32_t count = 0;
    // Called without an array, libspng only reports the count; the second call fills the array.
    if (spng_get_text(ctx, nullptr, &count) != 0 || count == 0)
        return;
    std::vector<spng_text> texts(count);
    if (spng_get_text(ctx, texts.data(), &count) != 0)
        return;
    for (const spng_text& t : texts) {
        if (!t.text)
            continue;
        taken += t.length;
        // The total already holds the EXIF and profile bytes. Once a limit is passed reading
        // stops, but the texts taken so far are kept.
        if (taken > kMaxMetadataBytes || m.texts.size() >= kMaxPieces || m.comments.size() >= kMaxPieces) {
            m.leftOut = "beyond the limits";
            return;
        }
        // An iTXt chunk is UTF-8 by the PNG standard and is taken as it is.
        const std::string text = t.type == SPNG_ITXT ? std::string(t.text, t.length) : utf8FromLatin1(t.text, t.length);
        // The keyword is a fixed array, so the search for its end is bounded by its size.
        const std::string_view keyword(t.keyword, strnlen(t.keyword, sizeof t.keyword));
        // The first packet that is not empty becomes the XMP; a later one is kept as an ordinary
        // text.
        if (keyword == kXmpKeyword && m.xmp.empty())
            m.xmp = text;
        else if (keyword == kCommentKeyword)
            m.comments.push_back(text);
        else
            m.texts.push_back({std::string(keyword), text});
    }
}

// The result points into text without copying it, so text must outlive it; only the keyword is
// copied.
spng_text textChunk(const std::string& keyword, const std::string& text) {
    spng_text t{};
    // One byte less than the array is copied, and t starts zeroed, so the keyword is always
    // terminated.
    std::strncpy(t.keyword, keyword.c_str(), sizeof t.keyword - 1);
    // ASCII reads the same in Latin-1 and UTF-8, so tEXt will do; other text needs iTXt to stay
    // UTF-8.
    t.type = isAscii(text) ? SPNG_TEXT : SPNG_ITXT;
    t.length = text.size();
    t.text = const_cast<char*>(text.c_str());
    t.language_tag = const_cast<char*>("");
    t.translated_keyword = const_cast<char*>("");
    return t;
}

}  // namespace

ImageMetadata pngMetadataOf(spng_ctx* ctx) {
    ImageMetadata m;
    spng_decode_chunks(ctx);  // what follows the pixels; a damaged tail leaves what came before
    std::size_t taken = 0;
    spng_exif exif{};
    if (spng_get_exif(ctx, &exif) == 0 && exif.data) {
        if (exif.length <= kMaxExifBytes)
            m.exif.assign(exif.data, exif.data + exif.length);
        else
            m.leftOut = "beyond the limits";
        taken += m.exif.size();
    }
    spng_iccp iccp{};
    if (spng_get_iccp(ctx, &iccp) == 0 && iccp.profile) {
        if (iccp.profile_len <= kMaxIccBytes)
            m.icc.assign(iccp.profile, iccp.profile + iccp.profile_len);
        else
            m.leftOut = "beyond the limits";
        // Only what was kept counts: a profile over its limit adds 0.
        taken += m.icc.size();
    }
    readTexts(ctx, m, taken);
    return m;
}

bool setPngMetadata(spng_ctx* ctx, const ImageMetadata& m) {
    if (!m.exif.empty()) {
        spng_exif exif{m.exif.size(), const_cast<char*>(reinterpret_cast<const char*>(m.exif.data()))};
        if (spng_set_exif(ctx, &exif) != 0)
            return false;
    }
    if (!m.icc.empty()) {
        spng_iccp iccp{};
        std::strcpy(iccp.profile_name, "ICC profile");
        iccp.profile_len = m.icc.size();
        iccp.profile = const_cast<char*>(reinterpret_cast<const char*>(m.icc.data()));
        if (spng_set_iccp(ctx, &iccp) != 0)
            return false;
    }
    std::vector<spng_text> texts;
    const std::string xmpKeyword(kXmpKeyword), commentKeyword(kCommentKeyword);
    if (!m.xmp.empty()) {
        texts.push_back(textChunk(xmpKeyword, m.xmp));
        texts.back().type = SPNG_ITXT;  // XMP's place is an iTXt chunk whatever it holds
    }
    for (const std::string& c : m.comments)
        texts.push_back(textChunk(commentKeyword, c));
    // PNG keywords are 1 to 79 bytes long; a text with any other is left out rather than stored
    // under a shortened name.
    for (const ImageMetadata::Text& t : m.texts)
        if (!t.keyword.empty() && t.keyword.size() < 80)
            texts.push_back(textChunk(t.keyword, t.text));
    return texts.empty() || spng_set_text(ctx, texts.data(), std::uint32_t(texts.size())) == 0;
}
