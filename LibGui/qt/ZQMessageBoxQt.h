#pragma once
// The program's message box: a title, a plain-text message and details, an
// icon and up to four buttons described by button specs (see ZQMessageBox).
// Button 1 stands at the right end of the row, 2 to 4 follow to its left. The
// pressed button's spec is the answer; a box closed by its frame, or by
// Escape when no button takes Escape, answers nothing.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/base/ZQMessageBox.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <QDialog>
#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace ZQTarvel {

// The button that Enter presses and the one that Escape presses.
enum class ZQAnswerRole { Default = 1, Escape = 2 };
ZQ_FLAGS(ZQAnswerRole)

class ZQMessageBoxQt : public QDialog, public ZQMessageBox
{
    Q_OBJECT
public:
    ZQMessageBoxQt(const ZQIdList& ids, const std::string& key, const std::string& title,
                   const std::string& message, const std::string& details, const std::string& spec1,
                   const std::string& spec2, const std::string& spec3, const std::string& spec4,
                   const QIcon& icon, QWidget* parent);
    ~ZQMessageBoxQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The spec of the button pressed last (empty before any press).
    const std::string& answer() const { return m_answer; }

    static std::string make_button_spec(const std::string& label, ZQFlags<ZQAnswerRole> role,
                                        const std::string& tooltip, const std::string& shortcut);
    // Hides the group (or the button without one) for a spec without label.
    static int setup_button(QPushButton* button, QWidget* group, const std::string& spec);
    // Returns once the user has closed the box.
    static void show_message(const std::string& title, const std::string& message, QWidget* parent);

    // The receiver's member gets the pressed button's spec and the id from
    // the event loop, after the box has closed; nothing when no button
    // answered.
    template <class R, class M>
    static void show_question_box(const ZQId& id, R* receiver, M member, const std::string& title,
                                  const std::string& message, const std::string& details,
                                  const std::string& spec1, const std::string& spec2,
                                  const std::string& spec3, const std::string& spec4, const QIcon& icon,
                                  QWidget* parent)
    {
        ZQIdList ids;
        ids.add(id);
        ZQMessageBoxQt* box =
            new ZQMessageBoxQt(ids, std::string(), title, message, details, spec1, spec2, spec3, spec4, icon, parent);
        run_queued(box, &ZQMessageBoxQt::sig_complete_id, receiver, member);
    }

    // The same for a list of ids: the member gets the pressed spec and the
    // whole list, after the box has closed.
    template <class R, class M>
    static void show_question_box_ids(const ZQIdList& ids, R* receiver, M member, const std::string& title,
                                      const std::string& message, const std::string& details,
                                      const std::string& spec1, const std::string& spec2,
                                      const std::string& spec3, const std::string& spec4, const QIcon& icon,
                                      QWidget* parent)
    {
        ZQMessageBoxQt* box =
            new ZQMessageBoxQt(ids, std::string(), title, message, details, spec1, spec2, spec3, spec4, icon, parent);
        run_queued(box, &ZQMessageBoxQt::sig_complete_idlist, receiver, member);
    }
    template <class R, class M>
    static void ask_question_ids(const ZQIdList& ids, R* receiver, M member, const std::string& title,
                                 const std::string& question, const std::string& answer1,
                                 const std::string& answer2, QWidget* parent)
    {
        show_question_box_ids(ids, receiver, member, title, question, std::string(), answer1, answer2,
                              std::string(), std::string(), standard_icon(QStyle::SP_MessageBoxQuestion, parent),
                              parent);
    }

    template <class R, class M>
    static void ask_question(R* receiver, M member, const std::string& title, const std::string& message,
                             const std::string& spec1, const std::string& spec2, QWidget* parent)
    {
        show_question_box(ZQId(), receiver, member, title, message, std::string(), spec1, spec2, std::string(),
                          std::string(), standard_icon(QStyle::SP_MessageBoxQuestion, parent), parent);
    }
    template <class R, class M>
    static void ask_question(R* receiver, M member, const std::string& title, const std::string& message,
                             const std::string& spec1, const std::string& spec2, const std::string& spec3,
                             QWidget* parent)
    {
        show_question_box(ZQId(), receiver, member, title, message, std::string(), spec1, spec2, spec3,
                          std::string(), standard_icon(QStyle::SP_MessageBoxQuestion, parent), parent);
    }

    // The widget's style's icon, the application's without a widget.
    static QIcon standard_icon(QStyle::StandardPixmap which, QWidget* widget);

Q_SIGNALS:
    void sig_complete_id(const std::string& result, const ZQTarvel::ZQId& id);
    void sig_complete_idlist(const std::string& result, const ZQTarvel::ZQIdList& id);
    void sig_complete_key(const std::string& result, const std::string& key);

public Q_SLOTS:
    void on_button1_pressed() { button_pressed(0); }
    void on_button2_pressed() { button_pressed(1); }
    void on_button3_pressed() { button_pressed(2); }
    void on_button4_pressed() { button_pressed(3); }

private:
    // Runs the box modally and deletes it; each answer it sends reaches the
    // receiver's member through the receiver's event queue. The arguments
    // travel as copies, so no meta type is needed for them.
    template <class S, class R, class M>
    static void run_queued(ZQMessageBoxQt* box, S signal, R* receiver, M member)
    {
        QPointer<R> target(receiver);
        connect(box, signal, box, [target, member](auto... answer) {
            if (!target)
                return;
            QMetaObject::invokeMethod(
                target.data(),
                [target, member, answer...] {
                    if (target)
                        (target.data()->*member)(answer...);
                },
                Qt::QueuedConnection);
        });
        box->exec();
        delete box;
    }

    void build_form();
    void button_pressed(int index);

    QLabel* m_iconLabel = nullptr;
    QLabel* m_messageField = nullptr;
    QTextBrowser* m_detailsField = nullptr;
    QPushButton* m_button[4] = {};
    QWidget* m_group[4] = {};
    std::string m_spec[4];
    std::string m_answer;
    ZQIdList m_ids;
    std::string m_key;
};

} // namespace ZQTarvel
