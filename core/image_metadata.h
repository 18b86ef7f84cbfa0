#pragma once
// What a picture's file held beside its pixels, kept as the file's own bytes so that a save
// can carry it into the new file. Only formats/metadata/ looks inside.

#include <cstdint>
#include <string>
#include <vector>

struct ImageMetadata {
    // A segment of a JPEG file carried over as it was: its marker (0xE0...0xEF) and body.
    struct Segment {
        int marker = 0;
        std::vector<std::uint8_t> body;
    };
    // A text of a PNG file: its keyword and its text (UTF-8).
    struct Text {
        std::string keyword;
        std::string text;
    };

    std::vector<std::uint8_t> exif;  // a TIFF structure ("II" or "MM" first)
    std::string xmp;                 // the XMP packet
    std::vector<std::uint8_t> iptc;  // the Photoshop resource block that holds the IPTC records
    std::vector<std::uint8_t> icc;   // the colour profile
    std::vector<std::string> comments;
    std::vector<Text> texts;         // texts other than comments and XMP
    std::vector<Segment> segments;   // other application segments of a JPEG file
    // False once the pixels were converted out of the profile: it then no longer describes them.
    bool iccDescribesPixels = true;
    // What the reader left out (a damaged profile, pieces beyond the limits), for the one message.
    std::string leftOut;
    // True when the reader turned the picture by its EXIF orientation.
    bool turnedOnRead = false;

    bool empty() const {
        return exif.empty() && xmp.empty() && iptc.empty() && icc.empty() && comments.empty() && texts.empty() &&
               segments.empty();
    }
};
