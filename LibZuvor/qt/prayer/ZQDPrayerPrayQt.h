#pragma once
// The praying session: one page per prayer of a list, each opening the page
// of the next prayer over itself. A prayer counts as prayed when its page
// opens, or once the prayer delay has passed; until then the page offers only
// previous and close. Finishing on any page closes the whole chain.
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQIdList.h"

#include <QSize>
#include <QTimer>

#include <memory>

namespace Ui {
class ZQDPrayerPrayQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQDPrayer;
class ZQZuvor;

class ZQDPrayerPrayQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const PrayedOperation;  // "Prayed"
    static const char* const ReviewOperation;  // "Mark Review"
    static const char* const SessionOperation; // "Prayed Prayer"
    static constexpr int FocusClickMs = 1500;
    // The widest bar that still splits its buttons over two bars.
    static constexpr int NarrowBarWidth = 500;

    // A maximum count below 1 walks the whole list. An empty list opens nothing.
    [[nodiscard]] static int open_dialog(ZQZuvor* db, const ZQIdList& ids, int start, bool immediate, int maxCount,
                                         QWidget* parent);

    ~ZQDPrayerPrayQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // The page's prayer as stored now; none once it is gone.
    ZQDPrayer* prayer() const;
    int index() const { return m_index; }
    int max_count() const { return m_maxCount; }
    bool allowed() const { return m_allowed; }
    const ZQIdList& ids() const { return m_ids; }

public Q_SLOTS:
    void cancel_pressed();
    void back_pressed();
    void next_pressed();
    void prev_pressed();
    void edit_pressed();
    void expand_pressed();
    void review_pressed();
    void focus_pressed();
    void repray_pressed();
    void focus_set(ZQTarvel::ZQDate date);
    void focus_timer();
    void contact_pressed();
    void allow_timer_expired();
    void recent_closed(int result);
    void quick_note();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ZQDPrayerPrayQt(ZQZuvor* db, const ZQIdList& ids, QWidget* parent);

    // The session's change to the page's prayer, committed at once.
    [[nodiscard]] int commit_change();
    // Shows a failure; true while the severity lets the slot go on.
    static bool goes_on(int status, const std::string& location);
    int fill_bars();
    // Whether the bar is narrow enough to split its buttons over two bars.
    bool narrow() const;
    int total() const;

    std::unique_ptr<Ui::ZQDPrayerPrayQt> m_ui;
    ZQZuvor* m_database;
    ZQIdList m_ids;
    int m_index = 0;
    bool m_immediate = false;
    int m_maxCount = -1;
    bool m_allowed = false;
    QTimer* m_focusTimer;
    // The bar layout the buttons were last laid out for: -1 none, else narrow().
    int m_laidOutNarrow = -1;
    // Opened from the previous prayer's page, which hears how this one closed.
    bool m_chained = false;
    // The window size the background was last styled for.
    QSize m_backgroundFor;
};

} // namespace ZQTarvel
