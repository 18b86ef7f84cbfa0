#include "retouch/filter.h"

#include <vector>

#include "services/progress.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One nonzero weight: the stored row below the pixel (0...4) and its byte offset in the row.
struct Tap {
    int weight;
    int row;
    int offset;
};

// Only nonzero weights are summed: the zero rows and columns, and a zero outer ring, cost
// nothing, and the sum is the same.
std::vector<Tap> tapsOf(const FilterSpec& filter) {
    std::vector<Tap> taps;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (const int w = filter.kernel[std::size_t(5 * r + c)])
                taps.push_back({w, r, 3 * (c - 2)});
    return taps;
}

// A divisor of 0 from a damaged settings file would divide by zero: it counts as 1.
int divisorOf(const FilterSpec& filter) { return filter.divisor == 0 ? 1 : filter.divisor; }

// Which bytes of a pixel are written: blue, green, red.
struct ChannelMask {
    bool on[3];
    bool all() const { return on[0] && on[1] && on[2]; }
    bool none() const { return !on[0] && !on[1] && !on[2]; }
};

std::uint8_t finish(std::int32_t sum, int divisor, int bias) {
    const std::int32_t v = sum / divisor + bias;
    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Bytes [begin, end) of one output row, one at a time.
void filterBytesScalar(const std::vector<Tap>& taps, const std::uint8_t* const rows[5], std::uint8_t* out,
                       int begin, int end, int divisor, int bias, const ChannelMask& mask) {
    for (int j = begin; j < end; ++j) {
        if (!mask.on[j % 3])
            continue;
        std::int32_t sum = 0;
        for (const Tap& t : taps)
            sum += t.weight * std::int32_t(rows[t.row][j + t.offset]);
        out[j] = finish(sum, divisor, bias);
    }
}

#if defined(__SSE2__)
// Two taps at once: pmaddwd multiplies interleaved (pixel, pixel) pairs by (weight, weight).
struct TapPair {
    __m128i weights;
    int row1, offset1, row2, offset2;
};

std::vector<TapPair> pairsOf(const std::vector<Tap>& taps) {
    std::vector<TapPair> pairs;
    for (std::size_t i = 0; i < taps.size(); i += 2) {
        const Tap& a = taps[i];
        const Tap b = i + 1 < taps.size() ? taps[i + 1] : Tap{0, a.row, a.offset};
        const std::uint32_t packed = std::uint16_t(std::int16_t(a.weight)) | (std::uint32_t(std::uint16_t(std::int16_t(b.weight))) << 16);
        pairs.push_back({_mm_set1_epi32(std::int32_t(packed)), a.row, a.offset, b.row, b.offset});
    }
    return pairs;
}

// Sixteen output bytes starting at byte j.
inline __m128i filter16(const std::vector<TapPair>& pairs, const std::uint8_t* const rows[5], int j,
                        const __m128d divisor, const __m128i bias) {
    const __m128i zero = _mm_setzero_si128();
    __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
    for (const TapPair& p : pairs) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[p.row1] + j + p.offset1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[p.row2] + j + p.offset2));
        const __m128i lo = _mm_unpacklo_epi8(a, b);
        const __m128i hi = _mm_unpackhi_epi8(a, b);
        s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), p.weights));
        s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), p.weights));
        s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), p.weights));
        s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), p.weights));
    }
    // Division in double is exact after truncation: a quotient that is not an integer lies at
    // least 1/divisor away from one, far beyond the rounding of a double.
    auto divide = [&](__m128i s) {
        const __m128i q01 = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(s), divisor));
        const __m128i q23 = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_srli_si128(s, 8)), divisor));
        return _mm_add_epi32(_mm_unpacklo_epi64(q01, q23), bias);
    };
    // Signed then unsigned saturation limits the values to 0...255.
    const __m128i w01 = _mm_packs_epi32(divide(s0), divide(s1));
    const __m128i w23 = _mm_packs_epi32(divide(s2), divide(s3));
    return _mm_packus_epi16(w01, w23);
}

void filterRowSimd(const std::vector<TapPair>& pairs, const std::uint8_t* const rows[5], std::uint8_t* out,
                   int begin, int end, int divisor, int bias, const ChannelMask& mask) {
    const __m128d d = _mm_set1_pd(double(divisor));
    const __m128i b = _mm_set1_epi32(bias);
    // The byte masks for a chunk starting at a byte of each channel.
    __m128i masks[3];
    for (int phase = 0; phase < 3; ++phase) {
        alignas(16) std::uint8_t m[16];
        for (int k = 0; k < 16; ++k)
            m[k] = mask.on[(phase + k) % 3] ? 0xFF : 0;
        masks[phase] = _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    }
    const bool all = mask.all();
    auto store = [&](int j) {
        const __m128i v = filter16(pairs, rows, j, d, b);
        __m128i* target = reinterpret_cast<__m128i*>(out + j);
        if (all) {
            _mm_storeu_si128(target, v);
        } else {
            const __m128i m = masks[j % 3];
            const __m128i old = _mm_loadu_si128(target);
            _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(m, v), _mm_andnot_si128(m, old)));
        }
    };
    int j = begin;
    for (; j + 16 <= end; j += 16)
        store(j);
    // The last chunk overlaps the one before: the values it writes again are the same.
    if (j < end)
        store(end - 16);
}
#endif

}  // namespace

bool filterApplies(const DIBImage& image) {
    int w, h;
    image.GetSize(w, h);
    return w > 4 && h > 4 && image.IsTrueColor();
}

void filterPixels(const FilterSpec& filter, const std::uint8_t* source, std::uint8_t* destination, int width,
                  int height, std::uint64_t stride) {
    const ChannelMask mask{{filter.blue != 0, filter.green != 0, filter.red != 0}};
    if (width <= 4 || height <= 4 || mask.none())
        return;
    const std::vector<Tap> taps = tapsOf(filter);
    const int divisor = divisorOf(filter);
    const int bias = filter.bias;
    // Columns 2 ... width - 3, as bytes.
    const int begin = 6, end = 3 * (width - 2);
#if defined(__SSE2__)
    const std::vector<TapPair> pairs = pairsOf(taps);
    const bool wide = end - begin >= 16;
#endif
    for (int y = 2; y <= height - 3; ++y) {
        const std::uint8_t* rows[5];
        for (int r = 0; r < 5; ++r)
            rows[r] = source + std::uint64_t(y - 2 + r) * stride;
        std::uint8_t* out = destination + std::uint64_t(y) * stride;
#if defined(__SSE2__)
        if (wide) {
            filterRowSimd(pairs, rows, out, begin, end, divisor, bias, mask);
            continue;
        }
#endif
        filterBytesScalar(taps, rows, out, begin, end, divisor, bias, mask);
    }
}

void ApplyFilter(const FilterSpec& filter, AdjustSession& session) {
    if (!session.isOpen() || !session.trueColor())
        return;
    beginWaitCursor();
    filterPixels(filter, session.sourceRow(0), session.destinationRow(0), session.width(), session.height(),
                 session.stride());
    endWaitCursor();
}
