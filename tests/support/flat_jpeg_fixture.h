#pragma once
// JPEG files of one flat colour at any size, written by libjpeg from coefficients rather than
// pixels: every block the encoder asks for is the same block, so a 32767 x 32767 page costs a
// few block rows and the encoder's own time. Huffman or arithmetic coding, one scan, the
// codec's standard progression or a scan script of the caller's; the file is what libjpeg
// writes for that picture, byte for byte.
//
//   FlatJpeg{.width = 6000, .height = 4000, .components = 3, .arithmetic = true}.bytes()

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

struct FlatJpeg {
    int width = 16;
    int height = 16;
    int components = 1;      // 1 grey, 3 colour
    bool arithmetic = false;
    bool progressive = false;  // the codec's standard progression, unless scans says otherwise
    int dc = 0;                // the luminance blocks' DC coefficient; 0 is mid grey
    int restartInterval = 0;   // MCUs between restart markers; 0 for none
    std::vector<jpeg_scan_info> scans = {};  // a progression of the caller's

    // The file's bytes; empty when the codec refused the setup.
    std::vector<std::uint8_t> bytes() const;
};

namespace flat_jpeg_detail {

struct Band {
    JBLOCKARRAY rows;
};

struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
};

inline void onError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->recovery, 1); }

inline JBLOCKARRAY accessBand(j_common_ptr, jvirt_barray_ptr array, JDIMENSION, JDIMENSION, boolean) {
    return reinterpret_cast<Band*>(array)->rows;
}

// A progression with exactly count scans (1 to 704) of one grey component: the DC and the
// 63 AC coefficients each in a first scan of their own at the lowest precision, then one
// refinement after another, a bit of one coefficient at a time. Every scan is legal.
inline std::vector<jpeg_scan_info> manyScans(int count) {
    constexpr int kLowest = 10;  // the codec's largest point transform for 8-bit samples
    std::vector<jpeg_scan_info> scans;
    auto add = [&](int ss, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.Ss = s.Se = ss;
        s.Ah = ah;
        s.Al = al;
        scans.push_back(s);
    };
    for (int k = 0; k < 64 && int(scans.size()) < count; ++k)
        add(k, 0, kLowest);
    for (int bit = kLowest; bit > 0; --bit)
        for (int k = 0; k < 64 && int(scans.size()) < count; ++k)
            add(k, bit, bit - 1);
    return scans;
}

}  // namespace flat_jpeg_detail

inline std::vector<std::uint8_t> FlatJpeg::bytes() const {
    using namespace flat_jpeg_detail;
    jpeg_compress_struct c;
    Errors err;
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> result;
    if (setjmp(err.recovery)) {
        jpeg_destroy_compress(&c);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    c.arith_code = arithmetic ? TRUE : FALSE;
    c.restart_interval = unsigned(restartInterval);
    if (!scans.empty()) {
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    } else if (progressive) {
        jpeg_simple_progression(&c);
    }
    // Each component's band is wide enough for the full-size picture and as tall as any access.
    const JDIMENSION blocksPerRow = (JDIMENSION(width) + 7) / 8, bandRows = 4;
    Band bands[MAX_COMPONENTS];
    jvirt_barray_ptr arrays[MAX_COMPONENTS];
    for (int ci = 0; ci < components; ++ci) {
        bands[ci].rows = (*c.mem->alloc_barray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_PERMANENT, blocksPerRow, bandRows);
        for (JDIMENSION r = 0; r < bandRows; ++r) {
            std::memset(bands[ci].rows[r], 0, blocksPerRow * sizeof(JBLOCK));
            for (JDIMENSION b = 0; ci == 0 && b < blocksPerRow; ++b)
                bands[ci].rows[r][b][0] = JCOEF(dc);
        }
        arrays[ci] = reinterpret_cast<jvirt_barray_ptr>(&bands[ci]);
    }
    c.mem->access_virt_barray = accessBand;
    jpeg_write_coefficients(&c, arrays);
    jpeg_finish_compress(&c);
    result.assign(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return result;
}
