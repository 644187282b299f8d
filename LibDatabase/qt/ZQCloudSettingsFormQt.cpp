/*
 * Ties the widgets of the cloud page to the links kept in the open database. Toggling a service
 * box runs apply_settings, which adds, changes or removes links through apply_service;
 * do_update_display goes the other way and sets the boxes from the links it finds. Signing in or
 * out sets the drive's box in code, applies the page and then redraws it. set_database has to
 * supply a database before the page can apply anything.
 */
#include "LibDatabase/qt/ZQCloudSettingsFormQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibComms/cloud/ZQGCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQDetailsQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "ui_ZQCloudSettingsFormQt.h"
#include "LibComms/web/ZQGoogleService.h"

#include <QRegularExpression>
#include <QSignalBlocker>

namespace ZQTarvel {

const char* const ZQCloudSettingsFormQt::PrivacyPolicyKey = "PrivacyPolicyURL";
const char* const ZQCloudSettingsFormQt::HostnameKey = "Hostname";
const char* const ZQCloudSettingsFormQt::InfoTitle = "Cloud Merge Information";

namespace {
// The kinds identify a link in the database. apply_settings and do_update_display must use the
// same kind for a service, or a box would show a link other than the one it changes.
const int DriveKind = 'g';
const int ShareKind = 'l';
// The set-up wizard's modes of the browse buttons.
const int ICloudMode = 1;
const int DriveMode = 2;
const int ShareMode = 3;
const char* const Withheld = "(withheld)";
} // namespace

ZQCloudSettingsFormQt::ZQCloudSettingsFormQt(QWidget* parent)
    : ZQSettingsFormQt(parent), m_ui(new Ui::ZQCloudSettingsFormQt)
{
    m_ui->setupUi(this);
    // toggled fires for changes made in code too, not just for clicks. No connection is made here
    // for cloudAutoCheck: the next apply_settings picks up its value.
    connect(m_ui->icloudCheck, &QCheckBox::toggled, this, &ZQCloudSettingsFormQt::cloud_share_toggled);
    connect(m_ui->googleCheck, &QCheckBox::toggled, this, &ZQCloudSettingsFormQt::cloud_share_toggled);
    connect(m_ui->shareCheck, &QCheckBox::toggled, this, &ZQCloudSettingsFormQt::cloud_share_toggled);
    connect(m_ui->iCloudBrowse, &QPushButton::clicked, this, &ZQCloudSettingsFormQt::icloud_browse);
    connect(m_ui->googleInit, &QPushButton::clicked, this, &ZQCloudSettingsFormQt::google_init);
    connect(m_ui->googleBrowse, &QPushButton::clicked, this, &ZQCloudSettingsFormQt::google_browse);
    connect(m_ui->shareBrowse, &QPushButton::clicked, this, &ZQCloudSettingsFormQt::share_browse);
    connect(m_ui->infoButton, &QPushButton::clicked, this, &ZQCloudSettingsFormQt::info_pressed);
    connect(m_ui->deviceField, &QLineEdit::textChanged, this, &ZQCloudSettingsFormQt::device_edited);
    // An approval may arrive after google_init has returned; the redraw then brings the sign-in
    // text and the enabled state up to date.
    if (ZQGoogleService* drive = ZQGoogleService::instance())
        connect(drive, &ZQGoogleService::service_approved, this, &ZQCloudSettingsFormQt::redraw);

    const QString address = QString::fromStdString(privacy_address());
    // The address comes from a setting, so it is escaped: a quote in it would otherwise end the
    // href attribute early.
    m_ui->privacyLabel->setText("<a href=\"" + address.toHtmlEscaped() + "\">Privacy Policy</a>");
    m_ui->privacyLabel->setVisible(!address.isEmpty());
    // With this off the label emits linkActivated instead of opening the link itself, which sends
    // each click through privacy_link.
    m_ui->privacyLabel->setOpenExternalLinks(false);
    connect(m_ui->privacyLabel, &QLabel::linkActivated, this, &ZQCloudSettingsFormQt::privacy_link);
    // Not on this platform.
    m_ui->iCloudGroup->hide();
}

// Defined here, where the Ui class is complete: the unique_ptr could not delete the type that the
// header only declares.
ZQCloudSettingsFormQt::~ZQCloudSettingsFormQt() {}

std::ostream& ZQCloudSettingsFormQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCloudSettingsFormQt", stream, indent);
    d.section("Base Class");
    ZQSettingsFormQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// Stores the pointers without owning them and does not redraw; the widgets show the new database
// only after the next do_update_display.
int ZQCloudSettingsFormQt::set_database(ZQDatabase* database, ZQDBManagerQt* manager)
{
    m_database = database;
    m_dbManager = manager;
    return ZQErrC_ok;
}

std::string ZQCloudSettingsFormQt::privacy_address() const
{
    const std::string site = ZQApplication::instance()->website();
    // Without a website there is no fallback, and an empty result makes the constructor hide the
    // label.
    const std::string fallback = site.empty() ? std::string() : site + "/privacy";
    return ZQParam::instance()->get_system(PrivacyPolicyKey, fallback);
}

void ZQCloudSettingsFormQt::privacy_link(const QString& link)
{
    // A setting can hold anything: the opener lets only web pages and mail through.
    error_show(ZQUrlOpener::open(link.toStdString()), ZQSevSerious);
}

bool ZQCloudSettingsFormQt::drive_shown()
{
    ZQGoogleService* drive = ZQGoogleService::instance();
    return drive && drive->has_client();
}

// Apply.

int ZQCloudSettingsFormQt::apply_service(int kind, ZQCloudService* service, bool ticked, bool automatic)
{
    // Removal is requested without first looking whether a link of this kind exists.
    if (!ticked)
        return m_database->remove_external(kind);
    ZQExternalDB* link = m_database->find_external(kind);
    if (!link) {
        // Mode 1 needs both a service that lists files and a database without user data. A null
        // service, an empty list or existing user data gives mode 2.
        const bool indexEmpty = !service || service->file_names().empty();
        const int mode = indexEmpty || m_database->has_user_data() ? 2 : 1;
        ZQ_CHECK(m_database->add_linked_database(kind, file_name_part(m_database->file_name()), mode, &link));
    }
    // The two flags are opposites, so equal values mean that the link disagrees with the box. With
    // manual() true and automatic true the link becomes not manual; with manual() true and
    // automatic false nothing changes, and the file is not marked as modified.
    if (link && link->manual() == automatic) {
        link->set_manual(!automatic);
        // The flag lives in the file's header: the next save must write it.
        m_database->mark_modified(ZQ_HERE, true);
    }
    return ZQErrC_ok;
}

int ZQCloudSettingsFormQt::apply_settings()
{
    // With no loaded file there is nothing to link, and reporting success lets the caller carry
    // on.
    if (!m_database || !m_database->is_loaded())
        return ZQErrC_ok;
    const bool automatic = m_ui->cloudAutoCheck->isChecked();
    // A hidden group's box says nothing: its copy stays as it is.
    if (drive_shown())
        ZQ_CHECK(apply_service(DriveKind, ZQGCloudService::instance(), m_ui->googleCheck->isChecked(), automatic));
    ZQ_CHECK(apply_service(ShareKind, ZQLocalService::instance(), m_ui->shareCheck->isChecked(), automatic));
    return ZQErrC_ok;
}

// Redraw.

int ZQCloudSettingsFormQt::do_update_display()
{
    m_ui->iCloudGroup->hide();
    const ZQExternalDB* driveCopy = m_database ? m_database->find_external(DriveKind) : nullptr;
    const ZQExternalDB* shareCopy = m_database ? m_database->find_external(ShareKind) : nullptr;
    const bool driveShown = drive_shown();
    m_ui->googleGroup->setVisible(driveShown);
    if (driveShown) {
        const bool signedIn = ZQGoogleService::instance()->has_token();
        m_ui->googleInit->setText(signedIn ? "Sign Out" : "Sign In");
        m_ui->googleBrowse->setEnabled(signedIn && ZQGCloudService::instance()->file_names().size() >= 2);
        // A link that exists without a token keeps the box usable, so the user can still untick it
        // and drop the link.
        m_ui->googleCheck->setEnabled(signedIn || driveCopy);
        // Without the blocker, setChecked would run apply_settings in the middle of the redraw,
        // while other widgets still hold their old values.
        const QSignalBlocker block(m_ui->googleCheck);
        m_ui->googleCheck->setChecked(driveCopy != nullptr);
    }
    if (shareCopy) {
        const QSignalBlocker block(m_ui->shareCheck);
        m_ui->shareCheck->setChecked(true);
    } else {
        m_ui->shareCheck->setChecked(false);
    }
    m_ui->shareBrowse->setEnabled(ZQLocalService::instance()->file_names().size() >= 2);
    // One box stands for both links, and the share's link decides when there is one. With a manual
    // share and an automatic drive the box is unticked, and the next apply_settings makes a drive
    // that is still ticked manual too. With no link to go by, the box is ticked.
    const ZQExternalDB* decider = shareCopy ? shareCopy : (driveShown ? driveCopy : nullptr);
    {
        const QSignalBlocker block(m_ui->cloudAutoCheck);
        m_ui->cloudAutoCheck->setChecked(!decider || !decider->manual());
    }
    // A field with the focus is left alone so that a redraw cannot replace what the user is
    // typing. The blocker keeps device_edited from storing the displayed name as a setting.
    if (!m_ui->deviceField->hasFocus()) {
        const QSignalBlocker block(m_ui->deviceField);
        m_ui->deviceField->setText(QString::fromStdString(ZQApplication::instance()->host_name()));
    }
    return ZQSettingsFormQt::do_update_display();
}

void ZQCloudSettingsFormQt::redraw()
{
    error_show(do_update_display(), ZQSevSerious);
}

// Slots.

void ZQCloudSettingsFormQt::cloud_share_toggled()
{
    error_show(apply_settings(), ZQSevSerious);
}

void ZQCloudSettingsFormQt::google_init()
{
    ZQGoogleService* drive = ZQGoogleService::instance();
    if (!drive)
        return;
    // With a token present the click means signing out: false goes to sign_in and unticks the box,
    // and apply_settings then removes the drive's link.
    const bool signIn = !drive->has_token();
    if (error_show(drive->sign_in(signIn), ZQSevSerious) > ZQSevUser)
        return;
    {
        // Blocked so that apply_settings runs just once, in the call below, where its result
        // decides whether to go on.
        const QSignalBlocker block(m_ui->googleCheck);
        m_ui->googleCheck->setChecked(signIn);
    }
    if (error_show(apply_settings(), ZQSevSerious) > ZQSevUser)
        return;
    redraw();
}

void ZQCloudSettingsFormQt::browse(int setupMode)
{
    const std::string start = m_database ? m_database->file_name() : std::string();
    error_show(ZQPremiumLoadQt::open_dialog(m_dbManager, start, setupMode, this), ZQSevSerious);
}

void ZQCloudSettingsFormQt::google_browse()
{
    browse(DriveMode);
}

void ZQCloudSettingsFormQt::icloud_browse()
{
    browse(ICloudMode);
}

void ZQCloudSettingsFormQt::share_browse()
{
    browse(ShareMode);
}

std::string ZQCloudSettingsFormQt::without_secrets(const std::string& text)
{
    QString out = QString::fromStdString(text);
    // The current tokens are replaced wherever they stand, with or without a label. Empty ones
    // must be skipped, because replacing an empty string would insert the text between all
    // characters.
    if (ZQGoogleService* drive = ZQGoogleService::instance())
        for (const QString& secret : {drive->flow().token(), drive->flow().refreshToken()})
            if (!secret.isEmpty())
                out.replace(secret, Withheld);
    static const QRegularExpression labelled(
        "(authorization|bearer|access_token|refresh_token|id_token|code_verifier|client_secret)"
        "([\"']?\\s*[:=]?\\s*[\"']?)(bearer\\s+)?[^\\s\"',;&}]+",
        QRegularExpression::CaseInsensitiveOption);
    // Groups 1 and 2 keep the label and its separator: "Authorization: Bearer abc" becomes
    // "Authorization: (withheld)". A value ends at white space, a quote, a comma, a semicolon, an
    // ampersand or a closing brace, so "access_token=abc&x=1" keeps its "&x=1". A value withheld
    // by the loop above matches again and comes out the same.
    out.replace(labelled, QString("\\1\\2") + Withheld);
    return out.toStdString();
}

void ZQCloudSettingsFormQt::info_pressed()
{
    if (!m_database)
        return;
    error_show(ZQDetailsQt::show_details(InfoTitle, without_secrets(m_database->linked_report()),
                                         ZQFlags<ZQDetailsShow>(), ZQSlotQt(), window()),
               ZQSevSerious);
}

void ZQCloudSettingsFormQt::device_edited()
{
    // Runs at each change of the text, so the setting is stored while the user types, without
    // waiting for apply_settings.
    error_show(ZQParam::instance()->set_system(HostnameKey, m_ui->deviceField->text().toStdString()), ZQSevSerious);
}

} // namespace ZQTarvel
