#include "shell/ui/message_box_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/host.h"
#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/dialog_units.h"
#include "shell/message_text.h"

// The four templates in dialog units: size, icon, text box and the button column.
struct BoxTemplate {
    int number;
    int x, y;  // from the owner's client corner
    int width, height;
    QStyle::StandardPixmap icon;
    bool hasIcon;
    int iconX, iconY;
    int textX, textY, textW, textH;
    int buttonX;
};

namespace {
// The tops are 28 units apart; the third button ends at 69 + 14 = 83, inside the 96 units of
// height that each template has.
constexpr int kButtonY[3] = {13, 41, 69};
constexpr int kButtonW = 32, kButtonH = 14;
constexpr int kTextInset = 8;  // pixels between the text box and the text

// The entry without an icon has to stay last, since templateNumbered falls back on kTemplates[3].
// Its SP_CustomBase is never drawn, because hasIcon is false.
const BoxTemplate kTemplates[] = {
    {61, 60, 60, 182, 96, QStyle::SP_MessageBoxQuestion, true, 8, 38, 34, 8, 100, 80, 144},
    {62, 47, 67, 182, 96, QStyle::SP_MessageBoxWarning, true, 8, 38, 34, 8, 100, 80, 144},
    {63, 47, 67, 182, 96, QStyle::SP_MessageBoxInformation, true, 8, 38, 34, 8, 100, 80, 144},
    {64, 60, 60, 154, 96, QStyle::SP_CustomBase, false, 0, 0, 6, 8, 100, 80, 116},
};

const BoxTemplate& templateNumbered(int number) {
    for (const BoxTemplate& t : kTemplates)
        if (t.number == number)
            return t;
    return kTemplates[3];
}

// The icon takes the style's size and the buttons their texts once the style is known. Enter
// presses the focused button; without a focused button, button 1.
std::vector<ControlRow> boxRows(const BoxTemplate& t) {
    using K = ControlKind;
    return {
        {101, K::Label, "", t.iconX, t.iconY, 0, 0},
        {102, K::Label, "", t.textX, t.textY, t.textW, t.textH},
        {1, K::DefaultButton, "", t.buttonX, kButtonY[0], kButtonW, kButtonH},
        {2, K::Button, "", t.buttonX, kButtonY[1], kButtonW, kButtonH},
        {998, K::Button, "", t.buttonX, kButtonY[2], kButtonW, kButtonH},
    };
}
}  // namespace

int MessageBoxDialog::runAlone(QWidget* owner, const QString& text, const QString& caption, int style) {
    MessageBoxDialog box(owner, text, caption, style);
    return box.exec();
}

int MessageBoxDialog::templateFor(int style) {
    // The button bits are masked off first; any other icon value gives the box without an icon.
    switch (style & 0xF0) {
    case kMbIconQuestion: return 61;
    case kMbIconExclamation: return 62;
    case kMbIconAsterisk: return 63;
    default: return 64;
    }
}

MessageBoxDialog::MessageBoxDialog(QWidget* owner, const QString& text, const QString& caption, int style)
    : QDialog(owner) {
    const BoxTemplate& t = templateNumbered(templateFor(style));
    const std::vector<ControlRow> rows = boxRows(t);
    buildDialog(*this, {.number = t.number, .width = t.width, .height = t.height, .rows = rows});
    setWindowTitle(caption);
    setModal(true);
    icon_ = control<QLabel>(*this, 101);
    text_ = control<QLabel>(*this, 102);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setMargin(kTextInset);
    const int numbers[3] = {1, 2, 998};
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = control<QPushButton>(*this, numbers[i]);
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { done(results_[i]); });
    }

    switch (style & 0x0F) {
    case kMbOkCancel:
        setButton(buttons_[0], "&OK", kIdOk), setButton(buttons_[1], "&Cancel", kIdCancel);
        buttons_[2]->hide();
        break;
    case kMbYesNo:
        setButton(buttons_[0], "&Yes", kIdYes), setButton(buttons_[1], "&No", kIdNo);
        buttons_[2]->hide();
        break;
    case kMbYesNoCancel:
        setButton(buttons_[0], "&Yes", kIdYes), setButton(buttons_[1], "&No", kIdNo);
        setButton(buttons_[2], "&Cancel", kIdCancel);
        break;
    default:
        setButton(buttons_[0], "&OK", kIdOk);
        buttons_[1]->hide(), buttons_[2]->hide();
        break;
    }
    layOut(t, text);
    const int first = (style & kMbDefButton2) && !buttons_[1]->isHidden() ? 1 : 0;
    buttons_[first]->setDefault(true);
    buttons_[1 - first]->setDefault(false);
    buttons_[first]->setFocus();
}

void MessageBoxDialog::setButton(QPushButton* button, const char* text, int result) {
    button->setText(QString::fromUtf8(text));
    for (int i = 0; i < 3; ++i)
        if (buttons_[i] == button)
            results_[i] = result;
}

void MessageBoxDialog::layOut(const BoxTemplate& t, const QString& text) {
    const DialogUnits units(font());
    if (t.hasIcon) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon_->setPixmap(style()->standardIcon(t.icon, nullptr, this).pixmap(size, size));
        icon_->resize(size, size);
    } else {
        icon_->hide();
    }

    QRect textBox = text_->geometry();
    // The style's icon may be larger than the template's room for it: the text moves aside.
    int wider = 0;
    if (t.hasIcon) {
        wider = std::max(0, icon_->geometry().right() + 1 + units.x(4) - textBox.left());
        textBox.translate(wider, 0);
    }
    const QFontMetrics metrics(text_->font());
    const std::string bytes = text.toStdString();
    const auto widthOf = [&metrics](std::string_view piece) {
        return metrics.horizontalAdvance(QString::fromUtf8(piece.data(), qsizetype(piece.size())));
    };
    // The box widens, up to half the screen, for a folder or file name wider than its text.
    int widest = 0;
    for (std::string_view piece : unbreakablePieces(bytes))
        widest = std::max(widest, widthOf(piece));
    const int screenWidth = screen() ? screen()->availableGeometry().width() : 1024;
    const int widen = std::clamp(widest + 1 - (textBox.width() - 2 * kTextInset), 0,
                                 std::max(0, screenWidth / 2 - width() - wider));
    textBox.setWidth(textBox.width() + widen);
    wider += widen;
    for (QPushButton* button : buttons_)
        button->move(button->x() + wider, button->y());
    // Runs without spaces (paths, long numbers) break between their folders to the box's width.
    const int textWidth = textBox.width() - 2 * kTextInset;
    text_->setText(QString::fromStdString(
        breakLongRuns(bytes, [&](std::string_view piece) { return widthOf(piece) < textWidth; })));
    // A text taller than the box makes the box taller rather than being cut off.
    const int needed = text_->heightForWidth(textBox.width());
    int extra = std::max(0, needed - textBox.height());
    textBox.setHeight(textBox.height() + extra);
    text_->setGeometry(textBox);
    setFixedSize(width() + wider, height() + extra);

    // The template's place is counted from the owner's client area; the box stays on the screen.
    if (QWidget* owner = parentWidget()) {
        QPoint at = owner->mapToGlobal(QPoint(0, 0)) + QPoint(units.x(t.x), units.y(t.y));
        if (QScreen* screen = owner->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
        }
        move(at);
    }
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is Cancel where the box has it, else button 2's command (No in a Yes/No box):
    // it must never answer No to a question that can be cancelled.
    if (event->key() == Qt::Key_Escape) {
        if (!buttons_[2]->isHidden())
            done(results_[2]);
        else
            done(buttons_[1]->isHidden() ? results_[0] : results_[1]);
        return;
    }
    // A box answers to its buttons' underlined letters without Alt, as message boxes always did.
    if (!(event->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier))) {
        const QKeySequence letter(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
        for (QPushButton* button : buttons_)
            if (!button->isHidden() && !letter.isEmpty() && QKeySequence::mnemonic(button->text()) == letter) {
                button->click();
                return;
            }
    }
    QDialog::keyPressEvent(event);
}

void MessageBoxDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing answers Cancel even in a Yes/No box, where Escape answers No.
    done(kIdCancel);
}
