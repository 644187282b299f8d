#pragma once
// Opening a URL with the desktop's handler is a platform call: the Qt layer
// installs the opener at start-up, and every URL passes the scheme check
// here first, so text from a data file or a script can only open web pages
// and mail messages, never a local file or a program.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQUrlOpener
{
public:
    // Opens the URL (fully percent-encoded); answers whether something took it.
    using Opener = bool (*)(const std::string& url);

    // Null removes the opener.
    static void install(Opener opener);
    static Opener installed();

    // Reads the text in tolerant mode; true when it is an http or https URL
    // with a host, or a mailto URL with an address. The encoded form goes to
    // encoded when given.
    static bool is_allowed(const std::string& text, std::string* encoded = nullptr);
    // Whether the text may open without the user being asked: an allowed URL
    // that, when it is a mailto one, has no header but subject, body, cc and
    // bcc (an attachment or any other header asks first).
    static bool opens_unasked(const std::string& text, std::string* encoded = nullptr);
    // Checks the URL and hands it to the opener. A refused URL is a user
    // error; ZQErrC_okFailed when no opener is installed or it did not take
    // the URL.
    [[nodiscard]] static int open(const std::string& text);

    static std::ostream& dump(std::ostream& stream, int indent);
};

} // namespace ZQTarvel
