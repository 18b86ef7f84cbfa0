#pragma once
// Dialog 60: the contact sheet's layout as frames, to move and resize thumbnails before
// the sheet is built.

#include <QDialog>
#include <QFrame>

#include "multi/contact_preview.h"
#include "multi/contact_sheet.h"

class QLabel;
class QScrollBar;

// Control 101: the sheet in small, drawing every thumbnail and label as a frame.
class ContactPreviewArea : public QFrame {
    Q_OBJECT
public:
    ContactPreviewArea(QWidget* parent, ContactSheetRun& sheet);
    int selected() const { return selected_; }
    PreviewScale scale() const;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ContactSheetRun& sheet_;
    int selected_ = 0;
    enum class Drag { None, Move, Resize } drag_ = Drag::None;
    PreviewEdge edge_ = PreviewEdge::None;
    QPoint last_;
};

class ContactPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ContactPreviewDialog(QWidget* owner, ContactSheetRun& sheet);
    ContactPreviewArea* area() const { return area_; }

private:
    void showSelection();
    void resizeAll();

    ContactSheetRun& sheet_;
    ContactPreviewArea* area_ = nullptr;
    QScrollBar* bar_ = nullptr;
};
