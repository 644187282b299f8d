#pragma once
// "Repeat Information": the repeat editor form with Ok and Cancel, for
// screens that keep a bare rule. Ok writes the edited rule into the
// caller's; Cancel leaves it as it was.
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQDateRepeatQt;
}

namespace ZQTarvel {

class ZQDateRepeat;
class ZQDateRepeatFormQt;
class ZQRepeatConfig;

class ZQDateRepeatQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The rule must outlive the dialog; the result comes through finished_closing(int).
    [[nodiscard]] static int edit_repeat(ZQDateRepeat* rule, const ZQRepeatConfig* owner, const ZQDate& date,
                                         bool allowSequence, QWidget* parent);

    ~ZQDateRepeatQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    ZQDateRepeatFormQt* form() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    ZQDateRepeatQt(ZQDateRepeat* rule, const ZQRepeatConfig* owner, const ZQDate& date, bool allowSequence,
                   QWidget* parent);

    std::unique_ptr<Ui::ZQDateRepeatQt> m_ui;
    ZQDateRepeat* m_rule;
    const ZQRepeatConfig* m_owner;
    ZQDate m_date;
    bool m_allowSequence;
};

} // namespace ZQTarvel
