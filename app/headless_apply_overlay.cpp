#include "app/headless_apply_overlay.h"

#include "platform/text_rasterizer.h"
#include "retouch/overlay_steps.h"
#if VUZAD_HAVE_QT
#include "platform/qt/qt_text_rasterizer.h"
#endif

int applyOverlayOperation(ProgramState& program, const std::string& name, const std::string& args,
                          DIBImage& image, std::string& error) {
    const TextRasterizer* rasterizer = textRasterizer();
#if VUZAD_HAVE_QT
    // Fonts need a GUI application object, made only when a run draws text.
    if (!rasterizer && name == "text")
        rasterizer = headlessTextRasterizer();
#endif
    return applyOverlayStep(program, rasterizer, name, args, image, error);
}
