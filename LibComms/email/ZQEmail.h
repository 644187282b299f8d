#pragma once
// Sending e-mail: a "mailto:" link opened by the desktop's mail program, or a
// complete message handed to the "sendmail" agent on its standard input.
#include <string>

namespace ZQTarvel {

// The texts are UTF-8. recipients is what follows "mailto:"; sender is used
// only by the agent form. useLink true opens the link, false runs the agent.
[[nodiscard]] int email_send(const std::string& subject, const std::string& recipients, const std::string& body,
                             const std::string& sender, bool useLink);
// Composes the message and runs "sendmail -t -f <sender>" with it on its input.
[[nodiscard]] int email_send_html(const std::string& subject, const std::string& recipients, const std::string& body,
                                  const std::string& sender);

// The pieces, exposed for callers that only want the texts.
std::string email_mailto_link(const std::string& subject, const std::string& recipients,
                              const std::string& body);
std::string email_message(const std::string& subject, const std::string& recipients, const std::string& body,
                          const std::string& sender);

} // namespace ZQTarvel
