#include "LibGui/qt/ZQNotifyDialogQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "ui_ZQNotifyDialogQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPixmap>

namespace ZQTarvel {

namespace {

constexpr int LogoSide = 48;

// Highest priority first; a newcomer goes after the equal ones held already.
int after_by_priority(ZQNotifyItem* a, ZQNotifyItem* b)
{
    return a->priority() <= b->priority();
}

QString notify_qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

ZQNotifyDialogQt::ZQNotifyDialogQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQNotifyDialogQt)
{
    m_ui->setupUi(this);
    set_up_window();
    load_logo();
    // As the program ends Qt closes every window still shown, and a close
    // of this one takes a single alert: it goes with the last real window.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::lastWindowClosed, this, &QWidget::hide);
}

ZQNotifyDialogQt::~ZQNotifyDialogQt() {}

std::ostream& ZQNotifyDialogQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNotifyDialogQt", stream, indent);
    for (int i = 0; i < m_notification.count(); ++i)
        d.add("m_notification", zq_dump_object(*m_notification.get(i)), i);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

QLabel* ZQNotifyDialogQt::message_label() const
{
    return m_ui->notificationMessage;
}

QLabel* ZQNotifyDialogQt::logo_label() const
{
    return m_ui->logoLabel;
}

QPushButton* ZQNotifyDialogQt::close_all_button() const
{
    return m_ui->closeAllButton;
}

void ZQNotifyDialogQt::set_up_window()
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // It has no parent window: shown, it must not keep the program running
    // once the user closes the last real window.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void ZQNotifyDialogQt::load_logo()
{
    const std::string& name = ZQApplication::instance()->logo();
    if (name.empty()) {
        m_ui->logoLabel->clear();
        return;
    }
    const QPixmap logo(notify_qs(name));
    m_ui->logoLabel->setPixmap(
        logo.scaled(LogoSide, LogoSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ZQNotifyDialogQt::prepare(bool setup)
{
    set_up_window();
    if (setup)
        setup_dialog();
    load_logo();
}

int ZQNotifyDialogQt::add_notification(const ZQNotifyItem& item)
{
    m_notification.add(new ZQNotifyItem(item));
    (void)m_notification.sort(&after_by_priority); // The whole array: no bound to fail on.
    ZQ_CHECK(refresh());
    return ZQErrC_ok;
}

int ZQNotifyDialogQt::remove_notification(const ZQNotifyItem& item)
{
    for (int i = 0; i < m_notification.count(); ++i) {
        if (*m_notification.get(i) == item) {
            (void)m_notification.remove_at(i); // The position is in range.
            break;
        }
    }
    ZQ_CHECK(refresh());
    return ZQErrC_ok;
}

int ZQNotifyDialogQt::add_notifications(const std::vector<std::shared_ptr<const ZQNotifyItem>>& items)
{
    if (items.empty())
        return ZQErrC_ok;
    // While the program's window is active each refresh drops what it holds: one by one, as ever.
    if (program_window_active()) {
        // Each is tried, as each was; the first failure is answered.
        int first = ZQErrC_ok;
        for (const auto& item : items) {
            const int status = add_notification(*item);
            if (error_is_failure(status) && !error_is_failure(first))
                first = status;
        }
        return first;
    }
    // Otherwise the list was sorted after every add: one sort with all the
    // newcomers appended orders it alike, and the last refresh sets what each would.
    for (const auto& item : items)
        m_notification.add(new ZQNotifyItem(*item));
    (void)m_notification.sort(&after_by_priority); // The whole array: no bound to fail on.
    ZQ_CHECK(refresh());
    return ZQErrC_ok;
}

bool ZQNotifyDialogQt::program_window_active() const
{
    const QWidget* active = QApplication::activeWindow();
    return active && active != this;
}

int ZQNotifyDialogQt::refresh()
{
    if (!m_notification.empty())
        m_ui->notificationMessage->setText(notify_qs(m_notification.get(0)->message()));
    m_ui->closeAllButton->setVisible(m_notification.count() >= 2);
    if (!program_window_active() && !m_notification.empty()) {
        if (!isVisible())
            ZQ_CHECK(show_dialog());
        return ZQErrC_ok;
    }
    m_notification.clear();
    if (isVisible())
        ZQ_CHECK(hide_dialog());
    return ZQErrC_ok;
}

void ZQNotifyDialogQt::hide_and_lower()
{
    const int status = hide_dialog();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
    if (m_mainWindow)
        m_mainWindow->lower();
}

void ZQNotifyDialogQt::close_single()
{
    if (!m_notification.empty())
        (void)m_notification.remove_at(0); // The position is in range.
    if (m_notification.empty()) {
        hide_and_lower();
        return;
    }
    m_ui->notificationMessage->setText(notify_qs(m_notification.get(0)->message()));
}

void ZQNotifyDialogQt::on_closeButton_pressed()
{
    close_single();
}

void ZQNotifyDialogQt::closeEvent(QCloseEvent* event)
{
    // The desktop ending its session asks every window to close, and one
    // that refuses stops the logout: that close is taken whole, the alerts kept.
    if (qApp->isSavingSession()) {
        event->accept();
        return;
    }
    close_single();
    event->ignore();
}

void ZQNotifyDialogQt::on_closeAllButton_pressed()
{
    m_notification.clear();
    hide_and_lower();
}

void ZQNotifyDialogQt::restore_minimised(QWidget* window)
{
    if (!window || !window->isMinimized())
        return;
    window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void ZQNotifyDialogQt::on_goButton_pressed()
{
    restore_minimised(m_mainWindow);
    if (!m_notification.empty())
        emit selected(m_notification.get(0)->object_id());
    m_notification.clear();
    const int status = hide_dialog();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQNotifyDialogQt::on_optionsButton_pressed()
{
    if (m_notification.empty())
        return;
    emit context_menu(m_notification.get(0)->object_id(), mapToGlobal(m_ui->optionsButton->pos()));
}

} // namespace ZQTarvel
