// The canvas and text operations of --apply that the table in headless_apply.cpp does not
// hold: redimension=WxH, crop=L,T,R,B and text=L,T,R,B.
#include "app/headless_options.h"
#include "platform/text_rasterizer.h"
#include "app/overlay_steps.h"
#if VUZAD_HAVE_QT
#include "platform/qt/qt_text_rasterizer.h"
#endif

bool applyGeometryOrTextOperation(ProgramState& program, const std::string& name, const std::string* args,
                                  DIBImage& image, int& status, std::string& error) {
    if (name != "redimension" && name != "crop" && name != "text")
        return false;
    if (!args || args->empty()) {
        error = name + " needs a value";
        status = 2;
        return true;
    }
    const TextRasterizer* rasterizer = textRasterizer();
#if VUZAD_HAVE_QT
    // Fonts need a GUI application object, made only when a run draws text.
    if (!rasterizer && name == "text")
        rasterizer = headlessTextRasterizer();
#endif
    status = applyOverlayStep(program, rasterizer, name, *args, image, error);
    return status >= 0;
}
