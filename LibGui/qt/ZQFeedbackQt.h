#pragma once
// The feedback dialog, which invites the user to write to the maker, and
// the prompt that offers it now and then after a success of the user: five
// days after the first check, then every eight months ("FeedbackDate").
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQFeedbackQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;

class ZQFeedbackQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const DateKey;
    static const char* const DatePattern;

    explicit ZQFeedbackQt(QWidget* parent);
    ~ZQFeedbackQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The first call schedules the first offer; a call that is not quiet
    // once the date has passed schedules the next one and opens the dialog.
    // A date that could not be stored offers nothing: else an unwritable
    // configuration would offer it after every success.
    [[nodiscard]] static int check_feedback_prompt(QWidget* window, bool quiet);
    // Returns once the dialog has closed (it is modal here).
    [[nodiscard]] static int show_feedback(QWidget* parent);

    void fit_logo();

public Q_SLOTS:
    void email_pressed();
    void close_pressed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::ZQFeedbackQt> m_ui;
};

} // namespace ZQTarvel
