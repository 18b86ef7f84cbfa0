/*
 * Moves the JPEG options between the settings store and a plain state object that can be edited
 * without touching the store. Loading fills both setups and storing writes both back, whichever is
 * shown. The shown setup also selects the dialog's title and switch text.
 */
#include "formats/jpeg_options.h"

#include "services/settings.h"

std::string JpegOptionsState::title() const {
    return shown == kJpegPreview ? "Jpeg I/O Options (Preview mode)" : "Jpeg I/O Options (Normal mode)";
}

const char* JpegOptionsState::switchText() const {
    return shown == kJpegPreview ? "S&witch to Normal setup" : "S&witch to Preview setup";
}

JpegOptionsState jpegOptionsFrom(const Settings& s) {
    JpegOptionsState state;
    // The values follow the field order of JpegDecompressionOptions. All four are int, so a
    // swapped pair would still compile.
    for (int setup : {kJpegNormal, kJpegPreview})
        state.setups[setup] = {s.LoadJpegGS(setup), s.JpegFastUp(setup), s.JpegDCTType(setup), s.JpegDenom(setup)};
    // Any stored value other than kJpegPreview becomes kJpegNormal, so shown stays one of the two
    // setups.
    state.shown = s.JpegDecompressionSetup() == kJpegPreview ? kJpegPreview : kJpegNormal;
    state.quality = s.JpegQuality();
    state.entropyOptimization = s.JpegEntOpt();
    state.saveGrey = s.SaveJpegGS();
    state.confirmGrey = s.WarnJpegGsSave();
    state.exifRotate = s.JpegExifRotate();
    state.keepMetadata = s.KeepMetadata();
    return state;
}

void storeJpegOptions(Settings& s, const JpegOptionsState& state) {
    s.setJpegQuality(state.quality);
    s.setJpegEntOpt(state.entropyOptimization);
    s.setSaveJpegGS(state.saveGrey);
    s.setWarnJpegGsSave(state.confirmGrey);
    s.setJpegExifRotate(state.exifRotate);
    s.setKeepMetadata(state.keepMetadata);
    for (int setup : {kJpegNormal, kJpegPreview}) {
        const JpegDecompressionOptions& o = state.setups[setup];
        s.setLoadJpegGS(setup, o.loadGrey);
        s.setJpegFastUp(setup, o.fastUpsampling);
        s.setJpegDCTType(setup, o.dctMethod);
        s.setJpegDenom(setup, o.denominator);
    }
    s.setJpegDecompressionSetup(state.shown);
}
