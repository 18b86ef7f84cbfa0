#pragma once
// Dialog units of a font: a quarter of the mean width of the 52 letters across and an eighth
// of the line height down. The font's own average character width is narrower and would cut
// the texts short.

#include <QRect>

class QFont;

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const { return units * baseX_ / 4; }
    int y(int units) const { return units * baseY_ / 8; }
    QRect rect(int x, int y, int w, int h) const { return QRect(this->x(x), this->y(y), this->x(w), this->y(h)); }
    // The mean width of a letter, in pixels.
    int letterWidth() const { return baseX_; }

private:
    int baseX_, baseY_;
};
