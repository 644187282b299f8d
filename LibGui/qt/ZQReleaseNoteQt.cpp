/*
 * Shows the notes of a release, read from a text file, in a dialog. The constructor settles the
 * path once; do_update_display then has add_notes turn the file's lines into paragraphs of a
 * markup page and puts that page, rendered to HTML, into the text browser. An unreadable file
 * leaves the page empty and is not reported as an error.
 */
#include "LibGui/qt/ZQReleaseNoteQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQPickerOpen.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZQReleaseNoteQt.h"

#include <QDir>
#include <QFile>

namespace ZQTarvel {

ZQReleaseNoteQt::ZQReleaseNoteQt(QWidget* parent, const std::string& notesPath)
    : ZQDialogQt(parent), m_ui(new Ui::ZQReleaseNoteQt), m_path(notesPath.empty() ? notes_path() : notesPath)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_close_button(this, &ZQReleaseNoteQt::close_pressed, "Close this dialog.");
}

ZQReleaseNoteQt::~ZQReleaseNoteQt() {}

std::ostream& ZQReleaseNoteQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQReleaseNoteQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQReleaseNoteQt::open_dialog(QWidget* parent)
{
    return zq_open_picker(new ZQReleaseNoteQt(parent), ZQ_HERE);
}

std::string ZQReleaseNoteQt::notes_path()
{
    const ZQApplication* app = ZQApplication::instance();
    const QString folder = QString::fromStdString(app ? app->doc_dir() : std::string());
    // cleanPath folds a doubled separator: the folder "/doc/" first gives
    // "/doc//LatestChanges.txt" and then "/doc/LatestChanges.txt".
    return QDir::cleanPath(folder + "/LatestChanges.txt").toStdString();
}

void ZQReleaseNoteQt::add_notes(const std::string& path, ZQMarkupPage& page)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.read(MaxNotesBytes);
    file.close();
    // "A\n\nB\n" splits into A, an empty piece, B and another empty piece; the last one is dropped
    // below, which leaves three paragraphs. An empty file gives a single empty piece and so no
    // paragraph.
    QList<QByteArray> lines = text.split('\n');
    // The line feed that ends the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QByteArray& line : lines) {
        // Shown as plain text: no line can bring markup into the page.
        const std::string clean = ZQHtmlRenderer::page_text(text_clean_whitespace(
            line.toStdString(), ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing));
        ZQMarkupParagraph* paragraph = new ZQMarkupParagraph(clean, 0, 0);
        // The test sees the trimmed text, so an indented "  - Faster start" still counts as a
        // change.
        if (clean.empty() || clean[0] != '-')
            paragraph->set_bold(true);
        page.add_element(paragraph);
    }
}

int ZQReleaseNoteQt::do_update_display()
{
    const ZQApplication* app = ZQApplication::instance();
    if (app)
        m_ui->releaseLabel->setText(
            QString::fromStdString("New Features in " + app->application() + " " + app->release() + "."));
    // The page is new for each call and setHtml replaces the browser's text, so a repeated display
    // does not show the notes twice.
    ZQMarkupPage page;
    add_notes(m_path, page);
    m_ui->textBrowser->setHtml(QString::fromStdString(zq_render_html(page)));
    return ZQErrC_ok;
}

void ZQReleaseNoteQt::close_pressed()
{
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
