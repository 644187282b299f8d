#include "LibGui/qt/ZQAppPageQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/base/ZQFileWindow.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQMenuListQt.h"
#include "LibGui/qt/ZQPickerOpen.h"
#include "ui_ZQAppPageQt.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace ZQTarvel {

namespace {

std::string window_file_part(ZQMainWindowQt* window)
{
    ZQFileWindow* manager = dynamic_cast<ZQFileWindow*>(window);
    return manager ? file_name_part(manager->file_name()) : std::string();
}

// The column's layout, emptied (made on first use).
QVBoxLayout* empty_column(QFrame* column)
{
    QVBoxLayout* layout = qobject_cast<QVBoxLayout*>(column->layout());
    if (!layout) {
        layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        return layout;
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    return layout;
}

QWidget* top_level(QWidget* parent)
{
    return parent ? parent->window() : nullptr;
}

} // namespace

ZQAppPageQt::ZQAppPageQt(const std::string& settings_member, const std::vector<ZQAppPageItem>& entries,
                         ZQMainWindowQt* window, QWidget* parent)
    : ZQDialogQt(top_level(parent)), m_window(window), m_ui(new Ui::ZQAppPageQt)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_close_button(this, &ZQAppPageQt::close_pressed, "Close the dialog.");
    m_ui->buttonBox->add_button(":/LibGui/images/32/Refresh.png", "Refresh the application state.", ZQFlags<ZQButton>(),
                                this, &ZQAppPageQt::refresh_pressed, "F5");

    ZQApplicationQt* app = ZQApplicationQt::current();
    const std::string logo = ZQApplication::instance() ? ZQApplication::instance()->logo() : std::string();
    if (app && app->db_manager_count() > 1) {
        for (int i = 0; i < app->db_manager_count(); ++i) {
            ZQMainWindowQt* other = app->db_manager(i);
            if (other != window)
                m_items.emplace_back(window_file_part(other), logo, this, "1switch_window( )");
        }
        m_items.emplace_back();
    }
    if (!settings_member.empty()) {
        m_items.emplace_back("Settings", ":/LibGui/images/32/Settings.png", parentWidget(), settings_member);
        m_items.emplace_back();
    }
    m_items.emplace_back("About", "", this, "1about_pressed( )");
    m_items.emplace_back("New Features", "", this, "1new_features_pressed( )");
    m_items.emplace_back("Feedback", "", this, "1feedback_pressed( )");
    m_items.emplace_back("User Manual", "", this, "1manual_pressed( )");
    ZQAppPageItem columnBreak;
    columnBreak.m_newColumn = true;
    m_items.push_back(columnBreak);
    m_items.insert(m_items.end(), entries.begin(), entries.end());
    do_update_display();
}

ZQAppPageQt::~ZQAppPageQt() {}

std::ostream& ZQAppPageQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQAppPageQt", stream, indent);
    return stream;
}

int ZQAppPageQt::show_app_page(const std::string& settings_member, const std::vector<ZQAppPageItem>& entries,
                               ZQMainWindowQt* window, QWidget* parent)
{
    return zq_open_picker(new ZQAppPageQt(settings_member, entries, window, parent), ZQ_HERE);
}

ZQButtonBoxQt* ZQAppPageQt::button_box() const
{
    return m_ui->buttonBox;
}

int ZQAppPageQt::do_update_display()
{
    const ZQApplication* app = ZQApplication::instance();
    if (app) {
        m_ui->appIcon->setPixmap(
            QPixmap(QString::fromStdString(app->logo())).scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_ui->appLabel->setText(QString::fromStdString(app->application()));
    }
    m_ui->extraButtons->clear();
    QVBoxLayout* columns[2] = {empty_column(m_ui->leftList), empty_column(m_ui->rightList)};
    QFrame* frames[2] = {m_ui->leftList, m_ui->rightList};
    int buttons[2] = {0, 0};
    int column = 0;
    for (const ZQAppPageItem& item : m_items) {
        if (item.is_spacer()) {
            if (item.m_newColumn) {
                column = 1;
            } else {
                QFrame* line = new QFrame(frames[column]);
                line->setFrameShape(QFrame::HLine);
                line->setFrameShadow(QFrame::Sunken);
                columns[column]->addWidget(line);
            }
            continue;
        }
        if (item.m_title.empty() && !item.m_icon.empty()) {
            ZQButtonQt* button = m_ui->extraButtons->add_button("", item.m_icon, "", ZQFlags<ZQButton>(), item.m_member,
                                                                "", item.m_receiver);
            if (item.m_closePage)
                connect(button, &QPushButton::clicked, this, &ZQAppPageQt::close_pressed);
            button->setProperty("ID", item.m_id);
            columns[column]->addWidget(button);
            ++buttons[column];
            continue;
        }
        ZQButtonQt* button = new ZQButtonQt(frames[column]);
        button->setFlat(true);
        columns[column]->addWidget(button);
        ++buttons[column];
        if (item.m_action) {
            button->setText(item.m_action->text());
            if (item.m_closePage)
                connect(button, &QPushButton::clicked, this, &ZQAppPageQt::close_pressed);
            connect(button, &QPushButton::clicked, item.m_action, &QAction::trigger);
        } else if (!item.m_menu) {
            button->setText(QString::fromStdString(item.m_title));
            if (!item.m_icon.empty())
                button->setIcon(ZQIconQt::icon(item.m_icon));
            if (item.m_closePage && item.m_receiver != this)
                connect(button, &QPushButton::clicked, this, &ZQAppPageQt::close_pressed);
            if (item.m_receiver && !item.m_member.empty())
                connect(button, "2clicked( )", item.m_receiver, item.m_member.c_str());
        } else {
            button->setText(item.m_menu->menuAction()->text());
            connect(button, &QPushButton::clicked, this, &ZQAppPageQt::menu_pressed);
        }
    }
    for (QVBoxLayout* layout : columns)
        layout->addStretch(1);
    // An icon button leaves the bar for its column, but the bar keeps its
    // spacing items: what counts is whether a button is still in it.
    const bool extra = !m_ui->extraButtons->is_empty() && !m_ui->extraButtons->findChildren<QPushButton*>().isEmpty();
    m_ui->extraButtons->setVisible(extra);
    m_ui->rightScroll->setVisible(buttons[1] > 0);
    return ZQErrC_ok;
}

void ZQAppPageQt::close_pressed()
{
    close_dialog(ZQErrC_ok);
}

void ZQAppPageQt::close_then(void (ZQFileWindow::*command)())
{
    close_pressed();
    ZQMainWindowQt* window = m_window;
    if (!window)
        return;
    QTimer* delay = new QTimer(window);
    delay->setObjectName("appPageDelay");
    delay->setSingleShot(true);
    delay->setInterval(CommandDelayMs);
    connect(delay, &QTimer::timeout, window, [window, command] {
        if (ZQFileWindow* manager = dynamic_cast<ZQFileWindow*>(window))
            (manager->*command)();
    });
    connect(delay, &QTimer::timeout, delay, &QObject::deleteLater);
    delay->start();
}

void ZQAppPageQt::manual_pressed()
{
    close_then(&ZQFileWindow::manual_selected);
}

void ZQAppPageQt::about_pressed()
{
    close_then(&ZQFileWindow::about_selected);
}

void ZQAppPageQt::new_features_pressed()
{
    close_then(&ZQFileWindow::features_selected);
}

void ZQAppPageQt::feedback_pressed()
{
    close_then(&ZQFileWindow::feedback_selected);
}

void ZQAppPageQt::menu_pressed()
{
    QPushButton* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    for (const ZQAppPageItem& item : m_items) {
        if (!item.m_menu || item.m_menu->menuAction()->text() != button->text())
            continue;
        if (item.m_closePage)
            close_pressed();
        int status = ZQErrC_ok;
        try {
            status = ZQMenuListQt::show_menu_list(item.m_menu, parentWidget());
            if (error_is_failure(status))
                (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        } catch (const ZQErrDetails& caught) {
            (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
            status = caught.full_code();
        }
        error_show(status, ZQSevSerious);
        return;
    }
}

void ZQAppPageQt::switch_window()
{
    ZQButtonQt* button = qobject_cast<ZQButtonQt*>(sender());
    ZQApplicationQt* app = ZQApplicationQt::current();
    if (!button || !app)
        return;
    const std::string name = button->text().toStdString();
    for (int i = 0; i < app->db_manager_count(); ++i) {
        ZQMainWindowQt* window = app->db_manager(i);
        if (window_file_part(window) == name) {
            close_pressed();
            window->raise();
        }
    }
}

void ZQAppPageQt::refresh_pressed()
{
    ZQApplicationQt* app = ZQApplicationQt::current();
    if (!app)
        return;
    for (int i = 0; i < app->db_manager_count(); ++i) {
        ZQFileWindow* manager = dynamic_cast<ZQFileWindow*>(app->db_manager(i));
        if (!manager)
            continue;
        int status = manager->update_now();
        if (error_is_failure(status))
            (void)error_add_context(ZQ_HERE); // The context line only: the report stays pending.
        if (error_show(status, ZQSevSerious) >= ZQSevSerious)
            break;
    }
}

} // namespace ZQTarvel
