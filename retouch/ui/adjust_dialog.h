#pragma once
// The three-slider dialog (templates 31 and 43) and the one-slider dialog (44) of the colour
// adjustments, built from the adjustment's row. Every preview calls the row's function, which
// computes from the session's saved state into the image.

#include <QDialog>
#include <functional>

#include "retouch/adjustments.h"

class ScrollSlider;
class Settings;

class AdjustDialog : public QDialog {
    Q_OBJECT
public:
    // repaint shows the image after each preview.
    AdjustDialog(QWidget* parent, const Adjustment& adjustment, AdjustSession& session, ChannelTables& tables,
                 const YCbCrTables& ycbcr, Settings& settings, std::function<void()> repaint);

    // Applies the current slider values to the image; false when the preview was stopped.
    bool preview();
    // Cancel or Escape while a long preview runs stops it as well.
    void reject() override;
    int value(int slider) const;
    int previews() const { return previews_; }

private:
    void moved(int slider);
    void released();
    void lockClicked(bool on);
    bool locked() const;

    const Adjustment& info_;
    AdjustSession& session_;
    ChannelTables& tables_;
    const YCbCrTables& ycbcr_;
    Settings& settings_;
    std::function<void()> repaint_;
    ScrollSlider* sliders_[3] = {};
    bool following_ = false;
    bool previewing_ = false;
    int previews_ = 0;
};
