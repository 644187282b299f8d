#pragma once
// Shared fixtures of the date and time input tests: a pinned zone and clock,
// typing into digit fields as a user does, and the buttons of an open date picker.
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>
#include <ctime>
#include <optional>

namespace ZQTarvel {

// 10 March 2026, 14:42:07 in Tokyo (05:42:07 UTC): a zone that is not UTC,
// so a time put into zone 0 by mistake shows.
constexpr std::int64_t ZQTestFixedSeconds = 1773121327;

// Tokyo time, the application, the clock held at the fixed moment (until the
// test lets it go), and a settings store.
inline bool zq_test_start_date_inputs(const char* program, std::optional<ZQTestClock>& clock)
{
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    clock.emplace(ZQTestFixedSeconds);
    return test_install_settings_store(program) != nullptr;
}

// A wall-clock reading in Tokyo; month and day counted from 1.
inline ZQDate zq_tokyo(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return ZQDate(year, month - 1, day - 1, hour, minute, second, 0, ZONE_LOCAL);
}

// Selects what the field holds, then types over it.
inline void zq_type_into(QLineEdit* field, const QString& keys)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, keys);
}

inline void zq_empty_field(QLineEdit* field)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
}

inline QString zq_focused_name()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// A button of the picker's bar by its text or the start of its tool tip.
inline QPushButton* zq_picker_button(ZQDateTimeSelectQt* picker, const QString& textOrTip)
{
    for (QPushButton* b : picker->findChild<ZQButtonBoxQt*>("buttonBox")->findChildren<QPushButton*>())
        if (b->text() == textOrTip || b->toolTip().startsWith(textOrTip))
            return b;
    return nullptr;
}

} // namespace ZQTarvel
