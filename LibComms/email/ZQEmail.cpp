/*
 * Sends one e-mail in either of two ways and builds the text that each needs. The link way packs
 * subject, recipients and body into one percent-encoded mailto address and leaves the rest to the
 * desktop; the agent way writes headers and body as one message to a sendmail process and waits
 * for it to end. Text from the caller is encoded for the address, or flattened to one line for a
 * header, because certain characters have a meaning of their own there.
 */
#include "LibComms/email/ZQEmail.h"

#include "LibCore/log/ZQError.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <cstring>

namespace ZQTarvel {

namespace {

// Applies to the agent's start and to its end separately, so one send can hold the calling thread
// for up to 60 seconds.
const int AgentWaitMs = 30000;

// RFC 3986 unreserved bytes stay; every other byte becomes %XX (upper case).
std::string percent_encode(const std::string& text, const char* alsoKept)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, because a byte such as 0xE9 would be negative as a signed char and c >> 4
        // would index before the table; here it gives %E9.
        const unsigned char c = static_cast<unsigned char>(ch);
        // strchr also finds the closing zero of its list, so a zero byte is ruled out first and
        // becomes %00.
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~' ||
                          (alsoKept && c != 0 && std::strchr(alsoKept, c));
        if (kept) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// A header value on one line: a line break inside it would start a header of its own.
std::string header_value(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

} // namespace

std::string email_mailto_link(const std::string& subject, const std::string& recipients,
                              const std::string& body)
{
    return "mailto:" + percent_encode(recipients, "@,") + "?Subject=" + percent_encode(subject, nullptr) +
           "&body=" + percent_encode(body, nullptr);
}

std::string email_message(const std::string& subject, const std::string& recipients, const std::string& body,
                          const std::string& sender)
{
    const bool html = body.find("<html") != std::string::npos;
    std::string message;
    message += "From: " + header_value(sender) + "\n";
    message += "To: " + header_value(recipients) + "\n";
    message += "Subject: " + header_value(subject) + "\n";
    if (html) {
        message += "Mime-Version: 1.0\n";
        message += "Content-type: text/html; charset=\"iso-8859-1\"\n";
    }
    message += "\n";
    message += body;
    return message;
}

[[nodiscard]] int email_send_html(const std::string& subject, const std::string& recipients, const std::string& body,
                                  const std::string& sender)
{
    const std::string message = email_message(subject, recipients, body, sender);

    // An argument list, no shell: the address reaches the agent as one bare argument.
    QProcess agent;
    agent.setProgram(QStringLiteral("sendmail"));
    // With -t the agent takes the recipients from the message's To line, so they are not arguments
    // here.
    agent.setArguments({QStringLiteral("-t"), QStringLiteral("-f"), QString::fromStdString(header_value(sender))});
    agent.start(QIODevice::ReadWrite);
    if (!agent.waitForStarted(AgentWaitMs))
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Could not run email agent.");

    agent.write(message.data(), static_cast<qint64>(message.size()));
    // The end of input tells the agent that the message is complete; otherwise it would read on
    // until the wait below runs out.
    agent.closeWriteChannel();
    if (!agent.waitForFinished(AgentWaitMs))
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Could not run email agent.");
    return ZQErrC_ok;
}

[[nodiscard]] int email_send(const std::string& subject, const std::string& recipients, const std::string& body,
                             const std::string& sender, bool useLink)
{
    if (!useLink) {
        ZQ_TRY
        {
            ZQ_CHECK(email_send_html(subject, recipients, body, sender));
        }
        ZQ_CATCH_RETHROW
        return ZQErrC_ok;
    }

    const QUrl url(QString::fromStdString(email_mailto_link(subject, recipients, body)), QUrl::TolerantMode);
    // A desktop without a mail handler leaves the user without a message; not a failure here.
    QDesktopServices::openUrl(url);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
