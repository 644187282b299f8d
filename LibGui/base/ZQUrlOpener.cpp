/*
 * Checks the scheme of a URL text and hands its encoded form to a function installed at run time.
 * is_allowed is the gate for both other paths: open reports what it refuses as an error, and
 * opens_unasked adds a stricter test of mailto headers. The installed function is one pointer
 * shared by the whole program.
 */
#include "LibGui/base/ZQUrlOpener.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>

namespace ZQTarvel {

namespace {
std::atomic<ZQUrlOpener::Opener> g_opener{nullptr};
} // namespace

void ZQUrlOpener::install(Opener opener)
{
    g_opener.store(opener);
}

ZQUrlOpener::Opener ZQUrlOpener::installed()
{
    return g_opener.load();
}

namespace {

// Blanks around the text are dropped. Both checks parse through here, so they judge the same URL.
QUrl read_url(const std::string& text)
{
    return QUrl(QString::fromUtf8(text.data(), static_cast<int>(text.size())).trimmed(), QUrl::TolerantMode);
}

} // namespace

bool ZQUrlOpener::opens_unasked(const std::string& text, std::string* encoded)
{
    std::string checked;
    if (!is_allowed(text, &checked))
        return false;
    const QUrl url = read_url(text);
    if (url.scheme().toLower() == QLatin1String("mailto")) {
        // Names are compared in lower case, and one unlisted name is enough: subject=Hi&attach=x
        // answers false at attach.
        for (const auto& item : QUrlQuery(url).queryItems()) {
            const QString header = item.first.toLower();
            if (header != QLatin1String("subject") && header != QLatin1String("body") &&
                header != QLatin1String("cc") && header != QLatin1String("bcc"))
                return false;
        }
    }
    if (encoded)
        *encoded = checked;
    return true;
}

bool ZQUrlOpener::is_allowed(const std::string& text, std::string* encoded)
{
    const QUrl url = read_url(text);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    bool allowed = false;
    // A mailto URL keeps its recipient in the path, so mailto:?subject=Hi is refused for its empty
    // path.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        allowed = !url.host().isEmpty();
    else if (scheme == QLatin1String("mailto"))
        allowed = !url.path().isEmpty();
    // A refused text leaves the caller's string untouched.
    if (allowed && encoded)
        *encoded = url.toString(QUrl::FullyEncoded).toStdString();
    return allowed;
}

int ZQUrlOpener::open(const std::string& text)
{
    std::string encoded;
    if (!is_allowed(text, &encoded))
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE,
                                 "Cannot open the URL %s: only http, https and mailto addresses are opened.",
                                 text.c_str());
    // Loaded once, so the null test and the call use the same pointer even when install runs in
    // between.
    const Opener opener = g_opener.load();
    if (!opener || !opener(encoded))
        return ZQErrC_okFailed;
    return ZQErrC_ok;
}

std::ostream& ZQUrlOpener::dump(std::ostream& stream, int indent)
{
    ZQDump d("ZQUrlOpener", stream, indent);
    d.add_value("installed", g_opener.load() != nullptr);
    return stream;
}

} // namespace ZQTarvel
