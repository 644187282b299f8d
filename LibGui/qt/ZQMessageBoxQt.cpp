/*
 * Builds a message box in code, sets up its buttons from text specs and reports the spec of the
 * one pressed. The constructor creates the widgets, fills in the texts and buttons and measures
 * the message last, since each step needs the one before. Every press goes to button_pressed,
 * which either folds the details in or out and keeps the box open, or emits the answer signals and
 * ends the dialog. make_button_spec writes the format that setup_button reads, so the two have to
 * change together.
 */
#include "LibGui/qt/ZQMessageBoxQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ZQTarvel {

namespace {

// The length is passed along, so a zero byte inside the text does not end it.
QString mb_qstring(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A text shorter than the prefix compares unequal, because compare stops at the text's end.
bool mb_starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

ZQMessageBoxQt::ZQMessageBoxQt(const ZQIdList& ids, const std::string& key, const std::string& title,
                               const std::string& message, const std::string& details, const std::string& spec1,
                               const std::string& spec2, const std::string& spec3, const std::string& spec4,
                               const QIcon& icon, QWidget* parent)
    : QDialog(parent), m_spec{spec1, spec2, spec3, spec4}, m_ids(ids), m_key(key)
{
    // Comes first: the label, details and button pointers used below are null until it has run.
    build_form();
    setWindowTitle(mb_qstring(title));
    // Entry titles and file names pass through here: never read as markup.
    m_messageField->setText(mb_qstring(message));
    m_detailsField->setPlainText(mb_qstring(details));
    // The details stay hidden until a button labelled DETAILS is pressed.
    m_detailsField->hide();
    for (int i = 0; i < 4; ++i)
        setup_button(m_button[i], m_group[i], m_spec[i]);
    m_iconLabel->setPixmap(icon.pixmap(m_iconLabel->size(), QIcon::Normal, QIcon::Off));
    // A wrapped label would ask only for a narrow column, too short for its
    // lines: a short message stays on one line, a long one wraps at about
    // 45 characters.
    const QFontMetrics metrics(m_messageField->font());
    const int oneLine = metrics.horizontalAdvance(m_messageField->text()) + metrics.averageCharWidth();
    // With an average character 7 pixels wide the limit is 315: a message measuring 200 gets 207
    // and stays on one line, one measuring 900 gets 315 and wraps. The extra character in oneLine
    // leaves a little room at the end.
    const int width = std::min(oneLine, metrics.averageCharWidth() * 45);
    m_messageField->setMinimumWidth(width);
    // As high as its lines at that width: a long message shows whole.
    m_messageField->setMinimumHeight(std::max(m_iconLabel->height(), m_messageField->heightForWidth(width)));
    // Replaces the starting size from build_form with the smallest that holds the contents, so
    // both minimums of the message must be set by now.
    resize(minimumSizeHint());
}

ZQMessageBoxQt::~ZQMessageBoxQt() {}

// Stacks the message row, a spacer, the details and the button row from top to bottom. The child
// widgets belong to their Qt parents and need no delete.
void ZQMessageBoxQt::build_form()
{
    setObjectName("ZQMessageBoxQt");
    resize(473, 107);
    setMaximumSize(16777215, 1000000);
    setStyleSheet("QDialog\n{\nbackground: white\n}");

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    QFrame* messageFrame = new QFrame(this);
    messageFrame->setObjectName("messageFrame");
    messageFrame->setFrameShape(QFrame::NoFrame);
    messageFrame->setFrameShadow(QFrame::Plain);
    QHBoxLayout* messageLayout = new QHBoxLayout(messageFrame);
    messageLayout->setSpacing(10);
    messageLayout->setContentsMargins(5, 5, 5, 0);
    m_iconLabel = new QLabel(messageFrame);
    m_iconLabel->setObjectName("iconLabel");
    m_iconLabel->setFixedSize(60, 60);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    messageLayout->addWidget(m_iconLabel);
    m_messageField = new QLabel(messageFrame);
    m_messageField->setObjectName("messageField");
    m_messageField->setTextFormat(Qt::PlainText);
    m_messageField->setWordWrap(true);
    m_messageField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLayout->addWidget(m_messageField, 1);
    layout->addWidget(messageFrame);

    // Takes up spare height while the details are hidden, so the buttons stay at the bottom.
    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_detailsField = new QTextBrowser(this);
    m_detailsField->setObjectName("detailsField");
    m_detailsField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_detailsField->setFrameShape(QFrame::Box);
    m_detailsField->setLineWidth(2);
    m_detailsField->setFocusPolicy(Qt::ClickFocus);
    // The folded state, which button_pressed restores when it hides the details again.
    m_detailsField->setMaximumHeight(1);
    m_detailsField->setOpenLinks(false);
    layout->addWidget(m_detailsField, 1);

    QFrame* buttonFrame = new QFrame(this);
    buttonFrame->setObjectName("buttonFrame");
    buttonFrame->setFrameShape(QFrame::NoFrame);
    buttonFrame->setFrameShadow(QFrame::Plain);
    QHBoxLayout* buttonLayout = new QHBoxLayout(buttonFrame);
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(0, 5, 0, 10);
    // Left to right: 4, 3, 2, 1.
    for (int i = 3; i >= 0; --i) {
        // Object names count from 1 and the arrays from 0: i = 3 makes "button4", the leftmost.
        const QString n = QString::number(i + 1);
        QWidget* group = new QWidget(buttonFrame);
        group->setObjectName("button" + n + "group");
        QHBoxLayout* groupLayout = new QHBoxLayout(group);
        groupLayout->setSpacing(0);
        groupLayout->setContentsMargins(0, 0, 0, 0);
        QPushButton* button = new QPushButton(group);
        button->setObjectName("button" + n);
        button->setStyleSheet("QPushButton\n{\ncolor: darkgreen\n}");
        button->setFlat(false);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one whose spec does not ask for it. setup_button turns the default on again for a
        // spec with DEFAULT.
        button->setAutoDefault(false);
        button->setDefault(false);
        // The spacers on both sides centre the button in its group.
        groupLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        groupLayout->addWidget(button);
        groupLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        buttonLayout->addWidget(group);
        m_group[i] = group;
        m_button[i] = button;
    }
    layout->addWidget(buttonFrame);

    // Connected to pressed, not clicked: the box answers as the mouse button goes down.
    connect(m_button[0], &QPushButton::pressed, this, &ZQMessageBoxQt::on_button1_pressed);
    connect(m_button[1], &QPushButton::pressed, this, &ZQMessageBoxQt::on_button2_pressed);
    connect(m_button[2], &QPushButton::pressed, this, &ZQMessageBoxQt::on_button3_pressed);
    connect(m_button[3], &QPushButton::pressed, this, &ZQMessageBoxQt::on_button4_pressed);
}

std::ostream& ZQMessageBoxQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMessageBoxQt", stream, indent);
    return stream;
}

// Joins the label and its options with "#". None of the texts may contain that character, since
// setup_button splits there, and an empty label gives a spec whose button is hidden.
std::string ZQMessageBoxQt::make_button_spec(const std::string& label, ZQFlags<ZQAnswerRole> role,
                                             const std::string& tooltip, const std::string& shortcut)
{
    const bool is_default = role.has(ZQAnswerRole::Default);
    const bool is_escape = role.has(ZQAnswerRole::Escape);
    std::string spec = label;
    if (is_default)
        spec += "#" + DEFAULT;
    if (is_escape)
        spec += "#" + ESCAPE;
    if (!tooltip.empty())
        spec += "#" + TOOLTIP + tooltip;
    if (!shortcut.empty())
        spec += "#" + SHORTCUT + shortcut;
    return spec;
}

int ZQMessageBoxQt::setup_button(QPushButton* button, QWidget* group, const std::string& spec)
{
    const std::vector<std::string> pieces = text_split(spec, '#');
    // Callers pass an empty spec for a button they don't need. Hiding the whole group also frees
    // its share of the row.
    if (pieces.empty() || pieces[0].empty()) {
        if (group)
            group->hide();
        else
            button->hide();
        return ZQErrC_ok;
    }
    // Has to come before the options: setText resets the shortcut to the label's mnemonic, or to
    // none, and would wipe one set earlier.
    button->setText(mb_qstring(pieces[0]));
    for (size_t i = 1; i < pieces.size(); ++i) {
        // DEFAULT and ESCAPE must match the whole piece; TOOLTIP and SHORTCUT are prefixes, and
        // what follows them is the value. An unknown option is skipped.
        const std::string& option = pieces[i];
        if (option == DEFAULT)
            button->setDefault(true);
        else if (option == ESCAPE)
            button->setShortcut(QKeySequence(Qt::Key_Escape));
        else if (mb_starts_with(option, TOOLTIP))
            button->setToolTip(mb_qstring(option.substr(TOOLTIP.size())));
        else if (mb_starts_with(option, SHORTCUT))
            button->setShortcut(QKeySequence(mb_qstring(option.substr(SHORTCUT.size())), QKeySequence::NativeText));
    }
    return ZQErrC_ok;
}

void ZQMessageBoxQt::button_pressed(int index)
{
    // Stored for a details press too, though that press sends no signal.
    m_answer = m_spec[index];
    // Compares the label on the button, because the spec may carry options after it.
    if (m_button[index]->text() == mb_qstring(DETAILS)) {
        if (m_detailsField->isVisible()) {
            m_detailsField->hide();
            m_detailsField->setMinimumHeight(0);
            m_detailsField->setMaximumHeight(1);
            // Shrinks the box again by the height the details had taken.
            adjustSize();
        } else {
            // The minimum makes the layout give the details real height; the maximum of 1 would
            // keep them folded.
            m_detailsField->setMinimumHeight(200);
            m_detailsField->setMaximumHeight(300);
            m_detailsField->show();
        }
        return;
    }
    // Sent for exactly one id. With two ids, receivers hear only the list and key signals below.
    if (m_ids.size() == 1)
        emit sig_complete_id(m_answer, m_ids.first());
    emit sig_complete_idlist(m_answer, m_ids);
    emit sig_complete_key(m_answer, m_key);
    // Closes the box after the signals, with the same result for every button, so the answer has
    // to come from the signals or answer().
    done(1);
}

QIcon ZQMessageBoxQt::standard_icon(QStyle::StandardPixmap which, QWidget* widget)
{
    QStyle* style = widget ? widget->style() : QApplication::style();
    return style ? style->standardIcon(which, nullptr, widget) : QIcon();
}

void ZQMessageBoxQt::show_message(const std::string& title, const std::string& message, QWidget* parent)
{
    // The box can live on the stack because exec returns only after it has closed. It has no ids
    // and no key, as nothing is connected to its signals.
    ZQMessageBoxQt box(ZQIdList(), std::string(), title, message, std::string(), OK, std::string(), std::string(),
                       std::string(), standard_icon(QStyle::SP_MessageBoxInformation, parent), parent);
    box.exec();
}

} // namespace ZQTarvel
