#pragma once
// The number of every command of the main window, named once. The menus, the accelerators,
// the toolbar and posted requests all speak of a command by its number; the subsystems that
// describe their own commands (the colour adjustments) name them from here.

enum Command : int {
    // File
    kCmdNew = 151, kCmdOpen = 152, kCmdReopen = 195, kCmdMultipleOpen = 190, kCmdSave = 153, kCmdSaveAs = 154,
    kCmdDeleteFile = 155, kCmdPrint = 156, kCmdPrinterSetup = 157, kCmdExit = 158,
    // Edit
    kCmdUndo = 159, kCmdCut = 160, kCmdCopy = 161, kCmdPaste = 162, kCmdDelete = 163,
    kCmdCaptureWindow = 145, kCmdCaptureClientArea = 146, kCmdCaptureDesktopArea = 147, kCmdCaptureDesktop = 148,
    kCmdResize = 164, kCmdRedimension = 165, kCmdCrop = 166, kCmdUndefineArea = 167, kCmdApplyArea = 168,
    kCmdAddText = 169, kCmdFlipHorizontal = 170, kCmdFlipVertical = 171, kCmdRotateLeft = 172,
    kCmdRotateRight = 173,
    // Retouch
    kCmdGamma = 174, kCmdColorBalance = 181, kCmdContrast = 182, kCmdHsv = 179, kCmdYCbCr = 180,
    kCmdInteractiveRgb = 175, kCmdExpEnhance = 177, kCmdLogEnhance = 176, kCmdSineHEnhance = 178,
    kCmdGrayScale = 183, kCmdNegative = 184, kCmdPaletteEntry = 185, kCmdColorDepth = 141, kCmdImageFilters = 186,
    // Options
    kCmdFullScreen = 144, kCmdInterface = 194, kCmdBackgroundColor = 115, kCmdQuantizing = 149, kCmdJpegIo = 116,
    kCmdSlideshow = 117, kCmdPrinterOptions = 118, kCmdContactSheet = 119, kCmdMemory = 120,
    kCmdLoadAll = 124, kCmdSaveAll = 125, kCmdDefault = 126,
    // Help
    kCmdContents = 127, kCmdAbout = 128, kCmdDiagnosis = 129, kCmdDeviceCaps = 130,
    // Without a menu item: window placement, scrolling, requests and posted commands.
    kCmdPosSame = 105, kCmdPosTopLeft = 106, kCmdPosBottomLeft = 107, kCmdPosTopRight = 108,
    kCmdPosBottomRight = 109, kCmdPosCentre = 110,
    kCmdPageUp = 131, kCmdPageDown = 132, kCmdPageLeft = 133, kCmdPageRight = 134,
    kCmdLineUp = 135, kCmdLineDown = 136, kCmdLineLeft = 137, kCmdLineRight = 138,
    kCmdOpenCommandLine = 143,
    kCmdCancelOperation = 600, kCmdQuerySize = 800, kCmdRunPicked = 801, kCmdActivate = 802,
    kCmdHelp = 998,
    // Zoom and fit
    kCmdFitToWindow = 910, kCmdActualSize = 911, kCmdZoomIn = 912, kCmdZoomOut = 913,
    // Next and previous in the folder
    kCmdNextInFolder = 914, kCmdPreviousInFolder = 915,
    kCmdImageInformation = 916,
    // Keys of the present-day set whose command depends on the moment: Left and Right step
    // when there is nothing to scroll, Escape ends a slideshow or drops the area, Delete
    // erases the area.
    kCmdLeftKey = 917, kCmdRightKey = 918, kCmdEscapeKey = 919, kCmdDeleteKey = 920,
    // Next and previous page of a file of several pages
    kCmdNextPage = 921, kCmdPreviousPage = 922,
    // The play of an animated picture
    kCmdPauseAnimation = 930, kCmdNextFrame = 931,
    // Controls of the Interface Options dialog that arrive as commands and do nothing.
    kCtlDropSlideshow = 111, kCtlDropBatch = 112, kCtlDropPrinter = 113, kCtlDropContactSheet = 114,
    kCtlWarnJpegGsSave = 121, kCtlWarnAllSaves = 122, kCtlPopupIcon = 123, kCtlClipboardDependent = 139,
    kCtlClipboardIndependent = 140, kCtlInterface142 = 142, kCtlEnableUndo = 150, kCtlAutoQuantize = 191,
    kCtlAnimateAreaFrame = 193,
};
