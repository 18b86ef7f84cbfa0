#pragma once
// Dialog 48, the Interactive RGB Control Panel, and dialog 49, Edit Function Definition.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "retouch/adjust_session.h"
#include "retouch/curves.h"

class CurveGraphWidget;
class Settings;

class CurvesDialog : public QDialog {
    Q_OBJECT
public:
    // state is the panel state kept for the whole run; repaint shows the image after Exec.
    CurvesDialog(QWidget* parent, AdjustSession& session, ChannelTables& tables, ExpressionEvaluator& evaluator,
                 CurvePanelState& state, Settings& settings, std::function<void()> repaint);
    ~CurvesDialog() override;
    void done(int result) override;

private:
    void showChoices();
    void editFunction();
    std::vector<std::string> texts_;

    AdjustSession& session_;
    ChannelTables& tables_;
    ExpressionEvaluator& evaluator_;
    CurvePanelState& state_;
    Settings& settings_;
    std::function<void()> repaint_;
    CurveEditor editor_;
    CurveGraphWidget* graph_ = nullptr;
    bool showing_ = false;
};

class FunctionDefinitionDialog : public QDialog {
    Q_OBJECT
public:
    FunctionDefinitionDialog(QWidget* parent, ExpressionEvaluator& evaluator, const std::string& text);
    // The accepted text, without blanks.
    const std::string& text() const { return text_; }

private:
    void okClicked();
    ExpressionEvaluator& evaluator_;
    std::string text_;
};
