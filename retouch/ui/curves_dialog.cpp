/*
 * Runs the RGB curve panel and the small dialog that edits the text of a function. Points drawn in
 * the graph and the choices of channel, ordering, lock and function go to editor_, which is given
 * the same tables and panel state as the graph; the graph redraws when state_.curveChanged is
 * called. Exec applies the tables to the session and shows the image again. The function texts and
 * the choices per channel are loaded from the settings in the constructor and stored in done.
 */
#include "retouch/ui/curves_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "retouch/color_adjust.h"
#include "services/messages.h"
#include "services/settings.h"

namespace {
using K = ControlKind;
constexpr int kCurvesHelp = 75;  // both dialogs

// The last value of the radio rows keeps two sets apart, 1 for the channels and 2 for the
// orderings; in a single set, picking an ordering would clear the channel. The code adds the
// channel to 105 and the ordering to 102, so the rows must follow the order of those enums.
constexpr ControlRow kPanelRows[] = {
    {105, K::Radio, "&Red", 144, 8, 50, 10, 1},
    {106, K::Radio, "&Green", 144, 20, 50, 10, 1},
    {107, K::Radio, "&Blue", 144, 32, 50, 10, 1},
    {102, K::Radio, "&None", 204, 8, 60, 10, 2},
    {103, K::Radio, "&Increasing", 204, 20, 60, 10, 2},
    {104, K::Radio, "&Decreasing", 204, 32, 60, 10, 2},
    {108, K::Check, "&Lock RGB graphs.", 144, 48, 120, 10},
    {111, K::Check, "&Use functions.", 144, 62, 120, 10},
    {112, K::Label, "&Select Function:", 144, 76, 120, 8},
    {109, K::Combo, "", 144, 86, 130, 12},
    {110, K::Button, "Edit &Function definition...", 144, 104, 130, 14},
    {24, K::Button, "Exec", 6, 144, 40, 14},
    {1, K::DefaultButton, "OK", 50, 144, 40, 14},
    {2, K::Button, "Cancel", 94, 144, 40, 14},
    {998, K::Button, "Help", 138, 144, 40, 14},
    {120, K::Frame, "", 6, 6, 132, 132},
};

constexpr ControlRow kDefinitionRows[] = {
    {0, K::Label, "Type the definition for y = f (x), x,y in [0..1]:", 6, 6, 220, 8},
    {113, K::Edit, "", 6, 18, 220, 12},
    {1, K::DefaultButton, "OK", 6, 38, 40, 14},
    {2, K::Button, "Cancel", 50, 38, 40, 14},
    {998, K::Button, "Help", 94, 38, 40, 14},
};

// Both arrays are indexed by channel, like functionIndex and useFunction in the panel state.
const IntOption kFunctionOption[3] = {IntOption::FunctionR, IntOption::FunctionG, IntOption::FunctionB};
const IntOption kUseOption[3] = {IntOption::UseFunctionR, IntOption::UseFunctionG, IntOption::UseFunctionB};
}  // namespace

// The graph, control 120: the current curve on white, and the mouse drawing on it.
class CurveGraphWidget : public QWidget {
public:
    CurveGraphWidget(QWidget* parent, ChannelTables& tables, CurvePanelState& state, std::function<void(int, int)> draw)
        : QWidget(parent), tables_(tables), state_(state), draw_(std::move(draw)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QColor pens[3] = {Qt::red, Qt::green, Qt::blue};
        p.setPen(pens[int(state_.current)]);
        const CurveGraph g{width(), height()};
        const ChannelTable& curve = tables_[int(state_.current)];
        // From the corner (0, 0) through the even levels to the corner (255, 255).
        QPolygon line;
        int x, y;
        g.pointOf(0, 0, x, y);
        line << QPoint(x, y);
        // Levels 0, 2, ... 254 give 128 points, 130 with the two corners. If level 0 maps to 40,
        // the line first rises straight from (0, 0) to (0, 40). The value of level 255 is not
        // drawn, since the line ends in the corner whatever it is.
        for (int i = 0; i <= 254; i += 2) {
            // The mask keeps the plotted value in 0..255, the range of the graph.
            g.pointOf(i, curve[std::size_t(i)] & 0xFF, x, y);
            line << QPoint(x, y);
        }
        g.pointOf(255, 255, x, y);
        line << QPoint(x, y);
        p.drawPolyline(line);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            capturing_ = drawAt(event->position().toPoint());
    }
    // The first point that levelAt refuses ends the capture. A drag that leaves the graph and
    // comes back draws nothing until the next press.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (capturing_)
            capturing_ = drawAt(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { capturing_ = false; }

private:
    // i and v are set only when levelAt succeeds, so they must not be used before the test. The
    // widget does not write the table itself but passes the point on through draw_.
    bool drawAt(QPoint at) {
        int i, v;
        if (!CurveGraph{width(), height()}.levelAt(at.x(), at.y(), i, v))
            return false;
        draw_(i, v);
        return true;
    }
    ChannelTables& tables_;
    CurvePanelState& state_;
    std::function<void(int, int)> draw_;
    bool capturing_ = false;
};

CurvesDialog::CurvesDialog(QWidget* parent, AdjustSession& session, ChannelTables& tables,
                           ExpressionEvaluator& evaluator, CurvePanelState& state, Settings& settings,
                           std::function<void()> repaint)
    : QDialog(parent), session_(session), tables_(tables), evaluator_(evaluator), state_(state), settings_(settings),
      repaint_(std::move(repaint)), editor_(tables, evaluator, state) {
    const DialogForm form{.number = 48, .title = "Interactive RGB Control Panel", .width = 280, .height = 164,
                          .helpContext = kCurvesHelp, .rows = kPanelRows};
    buildDialog(*this, form, [this](QWidget* dialog) {
        return graph_ = new CurveGraphWidget(dialog, tables_, state_, [this](int i, int v) {
            editor_.drawPoint(i, v);
            showChoices();
        });
    });
    // Set before openPanel below, so that a redraw it asks for finds the graph.
    state_.context = graph_;
    state_.curveChanged = [](void* widget) { static_cast<QWidget*>(widget)->update(); };

    for (int i = 0; i < settings_.NFunctions(); ++i)
        texts_.push_back(settings_.functionText(i));
    QComboBox* list = control<QComboBox>(*this, 109);
    for (const std::string& t : texts_)
        list->addItem(QString::fromStdString(t));
    for (int k = 0; k < 3; ++k) {
        // A stored index may not fit the present list: with 4 texts, 9 becomes 3 and -1 becomes 0.
        // With no texts the upper bound would be -1, below the lower one, which std::clamp does
        // not allow; the inner max makes it 0.
        state_.functionIndex[std::size_t(k)] = std::clamp(int(settings_.get(kFunctionOption[k])), 0, std::max(0, int(texts_.size()) - 1));
        state_.useFunction[std::size_t(k)] = settings_.get(kUseOption[k]) != 0;
    }
    control<QRadioButton>(*this, 105 + int(state_.current))->setChecked(true);
    control<QRadioButton>(*this, 102 + int(state_.ordering))->setChecked(true);
    control<QCheckBox>(*this, 108)->setChecked(state_.lock);
    editor_.openPanel(texts_);
    showChoices();

    // The signals are connected after the controls are filled. Adding the first text already
    // changes the current index of the combo, and that must not count as a choice by the user.
    for (int c = 0; c < 3; ++c)
        connect(control<QRadioButton>(*this, 105 + c), &QRadioButton::clicked, this, [this, c] {
            editor_.selectChannel(CurveChannel(c), texts_);
            // Each channel has its own function and its own use flag, so the controls must follow
            // the switch.
            showChoices();
        });
    for (int o = 0; o < 3; ++o)
        connect(control<QRadioButton>(*this, 102 + o), &QRadioButton::clicked, this,
                [this, o] { editor_.setOrdering(CurveOrdering(o)); });
    connect(control<QCheckBox>(*this, 108), &QCheckBox::clicked, this, [this](bool on) { editor_.setLock(on); });
    // showing_ is set while the code itself moves the combo; an index below 0 means that no text
    // is current.
    connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0)
            return;
        editor_.selectFunction(index, texts_);
    });
    // The new state of the box is not passed on: the editor flips the flag in state_, and
    // showChoices then sets the box from it.
    connect(control<QCheckBox>(*this, 111), &QCheckBox::clicked, this, [this] {
        editor_.toggleUseFunction(texts_);
        showChoices();
    });
    connect(control<QPushButton>(*this, 110), &QPushButton::clicked, this, &CurvesDialog::editFunction);
    connect(control<QPushButton>(*this, 24), &QPushButton::clicked, this, [this] {
        ApplyChannelTables(session_, tables_);
        if (repaint_)
            repaint_();
    });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
}

// The panel state lives longer than the dialog; left in place, these pointers would lead to a
// deleted graph.
CurvesDialog::~CurvesDialog() {
    state_.curveChanged = nullptr;
    state_.context = nullptr;
}

// Brings the function controls in line with the current channel. Changing the combo's index sends
// currentIndexChanged, hence showing_; setChecked does not send clicked, so the box needs no such
// guard.
void CurvesDialog::showChoices() {
    showing_ = true;
    const std::size_t c = std::size_t(state_.current);
    const bool use = state_.useFunction[c];
    control<QComboBox>(*this, 109)->setCurrentIndex(state_.functionIndex[c]);
    control<QCheckBox>(*this, 111)->setChecked(use);
    for (int n : {109, 110, 112})
        control<QWidget>(*this, n)->setEnabled(use);
    showing_ = false;
}

// With no function in the list the current index is -1 and there is nothing to edit. The dialog
// works on its own copy of the text, so Cancel leaves the list and texts_ alone.
void CurvesDialog::editFunction() {
    QComboBox* list = control<QComboBox>(*this, 109);
    const int index = list->currentIndex();
    if (index < 0)
        return;
    FunctionDefinitionDialog dialog(this, evaluator_, texts_[std::size_t(index)]);
    if (runDialog(dialog, DialogPlacement::NotPlaced, nullptr, settings_) != QDialog::Accepted)
        return;
    texts_[std::size_t(index)] = dialog.text();
    list->setItemText(index, QString::fromStdString(dialog.text()));
    showing_ = true;
    list->setCurrentIndex(index);
    showing_ = false;
    // The index is the same as before, so the combo sends no signal, yet the text behind it is
    // new. The editor has to be told directly.
    editor_.selectFunction(index, texts_);
}

// accept and reject both end here, so one place covers OK, Cancel and Escape. The settings are
// written before QDialog::done reports the result.
void CurvesDialog::done(int result) {
    // The texts and the choices go back also on Cancel.
    for (std::size_t i = 0; i < texts_.size(); ++i)
        settings_.setFunctionText(int(i), texts_[i]);
    settings_.setNFunctions(int(texts_.size()));
    for (int k = 0; k < 3; ++k) {
        settings_.set(kFunctionOption[k], state_.functionIndex[std::size_t(k)]);
        settings_.set(kUseOption[k], state_.useFunction[std::size_t(k)] ? 1 : 0);
    }
    QDialog::done(result);
}

FunctionDefinitionDialog::FunctionDefinitionDialog(QWidget* parent, ExpressionEvaluator& evaluator,
                                                   const std::string& text)
    : QDialog(parent), evaluator_(evaluator), text_(text) {
    buildDialog(*this, {.number = 49, .title = "Edit Function Definition", .width = 232, .height = 58,
                        .helpContext = kCurvesHelp, .rows = kDefinitionRows});
    auto* edit = control<QLineEdit>(*this, 113);
    // The limit comes before the text, so a longer text is cut as it is set.
    edit->setMaxLength(kFunctionTextLength);
    edit->setText(QString::fromStdString(text));
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &FunctionDefinitionDialog::okClicked);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
}

// The check works on a local string, and text_ changes only after it has passed. A negative code
// means no memory, kExprNoErrors means the text is good, and other codes have a message. After an
// error the dialog stays open with the typed text.
void FunctionDefinitionDialog::okClicked() {
    std::string text = control<QLineEdit>(*this, 113)->text().left(kFunctionTextLength).toStdString();
    const int code = checkFunctionDefinition(evaluator_, text);
    if (code < 0) {
        reportNoMemory(this);
        return;
    }
    if (code != kExprNoErrors) {
        // The message goes in as an argument, so a percent sign in it is not taken for a format.
        showWarningFor(this, "%s", ExpressionEvaluator::ExprErrorText(code));
        return;
    }
    text_ = text;
    accept();
}
