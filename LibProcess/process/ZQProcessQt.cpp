/*
 * Wires an input line to the running command and handles the cancel and hide buttons.
 * m_closeOnCancel decides whether cancel emits processClosed or just hides the window, and it also
 * turns the hide button off.
 */
#include "LibProcess/process/ZQProcessQt.h"

#include "LibCore/log/ZQError.h"

#include <QLineEdit>

namespace ZQTarvel {

ZQProcessQt::ZQProcessQt(QWidget* parent) : ZQProcess(parent)
{
    m_inputField = new QLineEdit(this);
    m_inputField->setObjectName(QStringLiteral("inputField"));
    QObject::connect(m_inputField, &QLineEdit::returnPressed, this, &ZQProcessQt::on_inputField_returnPressed);
}

ZQProcessQt::~ZQProcessQt() {}

void ZQProcessQt::on_cancelButton_pressed()
{
    emit processState();
    if (m_saveGeometry && !m_closeOnCancel) {
        int status = ZQWindowQt::save_geometry(this);
        if (error_is_failure(status))
            status = error_add_context(ZQ_HERE);
        error_show(status, ZQSevSerious);
    }
    int status = cancel();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
    if (m_closeOnCancel)
        emit processClosed();
    else
        hide();
    // One request saves the geometry for one cancel at most: a later cancel saves it again only
    // after another set_save_geometry(true).
    m_saveGeometry = false;
}

void ZQProcessQt::on_hideButton_pressed()
{
    if (m_closeOnCancel)
        return;
    setModal(false);
    // Without a parent this is a top-level window that can be minimised by itself. The flags are
    // passed along because setParent without them would reset them.
    setParent(nullptr, windowFlags());
    done(0);
    showMinimized();
}

void ZQProcessQt::on_inputField_returnPressed()
{
    write_input(m_inputField->text().toStdString() + "\n");
    m_inputField->clear();
}

void ZQProcessQt::sliderPressed()
{
    m_sliderPressed = true;
}

} // namespace ZQTarvel
