#pragma once
// The arithmetic of the two size dialogs: the six presets, the aspect rule of the resize
// dialog and the reading of an entered side.

#include <array>
#include <string>

struct SizeWH {
    int width = 0, height = 0;
    bool operator==(const SizeWH&) const = default;
};

// 640 x 480, 800 x 600, 1024 x 768, 1280 x 1024, the desktop and the largest client area.
std::array<SizeWH, 6> sizePresets(SizeWH desktop, SizeWH maxClient);

// Which edits the user changed since the dialog last wrote them.
enum class Modified { None, Width, Height, Both };

// The size the resize dialog takes for a request of w x h from a present size of w0 x h0.
// With the aspect kept, a changed width sets the height and the other way round; a preset
// (or neither edit, or both) gives the largest size of the present proportions in the box.
SizeWH aspectSize(SizeWH present, SizeWH requested, bool keepAspect, Modified modified);

// An entered side: 1 to 32767, or 0 when the text is no positive number.
int positiveSide(const std::string& text);
